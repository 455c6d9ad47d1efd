#include "host/desktop/Settings.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/ParseNumber.h"
#include "base/Quoted.h"
#include "base/ReadFully.h"
#include "host/desktop/DataDirectory.h"
#include "host/keys/KeyChoice.h"
#include "host/options/HallUrl.h"
#include "host/options/PlayerName.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWriter.h"

namespace zizuvu {

namespace {

// Put in only when the text to be updated is empty, so an existing file does not gain it.
constexpr std::string_view kHeader =
    "# ZIZUVU settings; options on the command line win over these.\n";

// Some editors begin a UTF-8 file with one; it is kept, and read as nothing.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::array<std::string_view, 10> kSettingNames = {
    "scale-mode",   "volume",      "mute", "fullscreen",   "focus-pause",
    "hall-of-fame", "player-name", "pace", "mouse-paddle", "crt"};

bool IsSetting(std::string_view key) {
  return std::find(kSettingNames.begin(), kSettingNames.end(), key) != kSettingNames.end() ||
         GameKeyOfSetting(key);
}

// The result is a view into the caller's text, which must outlive it; the same holds for
// SplitLines and Trim.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// The lines of `text`, without their line ends; a last line needs none.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // "a\nb" and "a\nb\n" both give two lines, while an empty line in the middle is kept, so that an
  // index plus one is the line number.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The carriage return counts as blank, so files with CRLF line ends read the same.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<bool> ParseYesNo(std::string_view value) {
  if (value == "yes" || value == "true" || value == "on" || value == "1") return true;
  if (value == "no" || value == "false" || value == "off" || value == "0") return false;
  return std::nullopt;
}

// Sets the named setting, one of kSettingNames, from `value`; an empty result
// when done, else what the value should have been.
std::string SetSetting(std::string_view key, std::string_view value, Settings& settings) {
  if (key == "scale-mode") {
    settings.scaleMode = ParseScaleMode(value);
    return settings.scaleMode ? "" : "sharp, integer or stretch";
  }
  if (key == "volume") {
    settings.volume = ParseWholeNumber(value, 0, 100);
    return settings.volume ? "" : "a whole number 0..100";
  }
  if (key == "pace") {
    settings.pace = ParsePace(value);
    return settings.pace ? "" : "a whole number 50..100";
  }
  if (key == "hall-of-fame") {
    if (!IsHallUrl(value)) return "an http:// or https:// address";
    settings.hallOfFame = value;
    return "";
  }
  if (key == "player-name") {
    settings.playerName = ParsePlayerName(value);
    return settings.playerName ? "" : std::string(kPlayerNameWanted);
  }
  std::optional<bool>* flag = key == "mute"           ? &settings.mute
                              : key == "fullscreen"   ? &settings.fullscreen
                              : key == "crt"          ? &settings.crt
                              : key == "mouse-paddle" ? &settings.mousePaddle
                                                      : &settings.focusPause;
  *flag = ParseYesNo(value);
  return *flag ? "" : "yes or no";
}

// With writable false, a later save leaves the file alone instead of replacing what could not be
// read.
SettingsFile Unusable(const std::string& path, const std::string& cause) {
  SettingsFile file;
  file.warnings.push_back("zizuvu: " + path + ": " + cause + "; using the default settings");
  file.writable = false;
  return file;
}

// The settings as `key = value` lines, in a fixed order.
std::vector<std::pair<std::string_view, std::string>> Lines(const Settings& settings) {
  // Unset settings give no line. Pace, hall-of-fame and the game keys give none either, so a
  // change to those does not reach the file through UpdateSettingsText.
  std::vector<std::pair<std::string_view, std::string>> lines;
  const auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
  if (settings.scaleMode) lines.emplace_back("scale-mode", ScaleModeName(*settings.scaleMode));
  if (settings.volume) lines.emplace_back("volume", std::to_string(*settings.volume));
  if (settings.mute) lines.emplace_back("mute", yesNo(*settings.mute));
  if (settings.fullscreen) lines.emplace_back("fullscreen", yesNo(*settings.fullscreen));
  if (settings.focusPause) lines.emplace_back("focus-pause", yesNo(*settings.focusPause));
  if (settings.crt) lines.emplace_back("crt", yesNo(*settings.crt));
  if (settings.mousePaddle) lines.emplace_back("mouse-paddle", yesNo(*settings.mousePaddle));
  return lines;
}

// Blank and comment lines give an empty key, which callers must not match. A line without an
// equals sign is taken whole as its key.
std::string_view KeyOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line[0] == '#') return {};
  return Trim(line.substr(0, line.find('=')));
}

}  // namespace

SettingsFile ParseSettings(const std::string& path, std::string text) {
  if (text.size() > kMaxSettingsBytes) return Unusable(path, "too large for a settings file");
  if (text.find('\0') != std::string::npos) return Unusable(path, "not a text file");
  SettingsFile file;
  const std::vector<std::string_view> lines = SplitLines(WithoutByteOrderMark(text));
  std::vector<KeyNamesLine> keyLines;
  std::vector<std::string> keyLinePlaces;  // where each of keyLines is, for a warning
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = Trim(lines[index]);
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    const std::string where = "zizuvu: " + path + ":" + std::to_string(index + 1) + ": ";
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
    std::string warning;
    const std::optional<GameKey> gameKey = GameKeyOfSetting(key);
    if (equals == std::string_view::npos) {
      warning = "not a 'key = value' line; ignored";
    } else if (!IsSetting(key)) {
      warning = "unknown setting " + Quoted(key) +
                " (known: scale-mode, volume, mute, fullscreen, focus-pause, hall-of-fame, "
                "player-name, pace, crt, mouse-paddle, key-left, key-right, key-pause, "
                "key-enter); ignored";
    } else if (gameKey) {
      keyLines.push_back({*gameKey, value});
      keyLinePlaces.push_back(where);
    } else if (const std::string wanted = SetSetting(key, value, file.settings); !wanted.empty()) {
      warning = "bad value " + Quoted(value) + " for '" + std::string(key) + "' (" + wanted +
                "); " +
                (key == "hall-of-fame" || key == "player-name" ? "ignored" : "using the default");
    }
    if (!warning.empty()) {
      file.warnings.push_back(where + warning);
      file.writable = false;
    }
  }
  if (!keyLines.empty()) {
    std::vector<RefusedKeyLine> refused;
    const KeyChoice keys = ChooseKeys(keyLines, refused);
    if (keys != KeyChoice{}) file.settings.keys = keys;
    for (const RefusedKeyLine& line : refused) {
      file.warnings.push_back(keyLinePlaces[line.index] + line.why + " for '" +
                              std::string(GameKeySetting(keyLines[line.index].gameKey)) +
                              "'; using the default");
      file.writable = false;
    }
  }
  file.text = std::move(text);
  return file;
}

SettingsFile ReadSettings(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging when the path is a FIFO without a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // The empty result is still writable, so a first save can create the file.
    if (errno == ENOENT) return {};
    return Unusable(path, std::strerror(errno));
  }
  FileDescriptor file(fd);
  // One byte more than the limit lets an oversized file show itself: 65537 bytes read means
  // ParseSettings refuses it, where a buffer of 65536 would cut it short and accept the rest.
  std::string text(kMaxSettingsBytes + 1, '\0');
  const long got = ReadFully(fd, text.data(), static_cast<long>(text.size()));
  if (got < 0) return Unusable(path, std::strerror(errno));
  text.resize(static_cast<std::size_t>(got));
  return ParseSettings(path, std::move(text));
}

std::string UpdateSettingsText(const std::string& text, const Settings& changes) {
  const auto changed = Lines(changes);
  const std::string_view body = WithoutByteOrderMark(text);
  const std::vector<std::string_view> lines = SplitLines(body);
  // Each change goes to the last line of its key, the one a reader goes by.
  std::vector<std::size_t> at(changed.size(), lines.size());
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const std::string_view key = KeyOf(lines[line]);
    for (std::size_t k = 0; k < changed.size(); ++k)
      if (!key.empty() && changed[k].first == key) at[k] = line;
  }
  // A byte order mark is the part of the text before the body, and goes back in front.
  std::string out = text.empty() ? std::string(kHeader) : text.substr(0, text.size() - body.size());
  const auto append = [&out](std::string_view key, const std::string& value) {
    out.append(key).append(" = ").append(value).push_back('\n');
  };
  // Runs one step past the last line, where changes that found no line of their own are added.
  // With "mute = no" and "# x" in the file, setting mute to yes and volume to 40 gives "mute =
  // yes", "# x", "volume = 40".
  for (std::size_t line = 0; line <= lines.size(); ++line) {
    bool replaced = false;
    for (std::size_t k = 0; k < changed.size(); ++k) {
      if (at[k] != line) continue;
      append(changed[k].first, changed[k].second);
      replaced = true;
    }
    if (!replaced && line < lines.size()) out.append(lines[line]).push_back('\n');
  }
  return out;
}

bool WriteSettings(const std::string& path, const std::string& text, std::string& error,
                   const FileFault* fault) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::create_directories(fs::path(path).parent_path(), code);
  if (code) {
    error = code.message();
    return false;
  }
  if (const FileStatus status = WriteWholeFile(path, text, fault)) {
    error = FileErrorText(*status);
    return false;
  }
  return true;
}

std::string SaveSettingsChanges(const std::string& path, const Settings& changes,
                                const FileFault* fault) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return "zizuvu: cannot save settings to " + path + " (" + code.message() + ")";
  // Every window saving settings takes this lock first; without locks (some
  // network file systems) the save goes on all the same.
  FileDescriptor lock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.IsOpen()) {
    int locked;
    do {
      locked = flock(lock.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
  }
  const SettingsFile now = ReadSettings(path);
  if (!now.writable) return "zizuvu: " + path + " left as it is; mend it to keep settings";
  const std::string text = UpdateSettingsText(now.text, changes);
  if (text.size() > kMaxSettingsBytes) {
    return "zizuvu: " + path + " left as it is; it would grow too large";
  }
  std::string error;
  if (!WriteSettings(path, text, error, fault)) {
    return "zizuvu: cannot save settings to " + path + " (" + error + ")";
  }
  return {};
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
  const std::string base = XdgBaseDirectory(xdgConfigHome, home, ".config");
  // An empty base stays empty, which DesktopSession takes as having no settings file.
  return base.empty() ? base : base + "/zizuvu/zizuvu.conf";
}

}  // namespace zizuvu
