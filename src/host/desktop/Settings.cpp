#include "host/desktop/Settings.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "host/desktop/DataDirectory.h"
#include "host/shared/ParseNumber.h"
#include "host/shared/ReadFully.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWriter.h"

namespace zizuvu {

namespace {

constexpr std::string_view kHeader =
    "# ZIZUVU settings; options on the command line win over these.\n";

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

// Sets the named setting from `value`; an empty result when done, else what
// the value should have been.
std::string Take(std::string_view key, std::string_view value, Settings& settings) {
  if (key == "scale-mode") {
    settings.scaleMode = ParseScaleMode(value);
    return settings.scaleMode ? "" : "sharp, integer or stretch";
  }
  if (key == "volume") {
    settings.volume = ParseWholeNumber(value, 0, 100);
    return settings.volume ? "" : "a whole number 0..100";
  }
  std::optional<bool>* flag = key == "mute"          ? &settings.mute
                              : key == "fullscreen"  ? &settings.fullscreen
                              : key == "focus-pause" ? &settings.focusPause
                                                     : nullptr;
  if (!flag) return "a known setting: scale-mode, volume, mute, fullscreen, focus-pause";
  *flag = ParseYesNo(value);
  return *flag ? "" : "yes or no";
}

SettingsFile Unusable(const std::string& path, const std::string& cause) {
  SettingsFile file;
  file.warnings.push_back("zizuvu: " + path + ": " + cause + "; using the default settings");
  file.writable = false;
  return file;
}

// The settings as `key = value` lines, in a fixed order.
std::vector<std::pair<std::string_view, std::string>> Lines(const Settings& settings) {
  std::vector<std::pair<std::string_view, std::string>> lines;
  const auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
  if (settings.scaleMode) lines.emplace_back("scale-mode", ScaleModeName(*settings.scaleMode));
  if (settings.volume) lines.emplace_back("volume", std::to_string(*settings.volume));
  if (settings.mute) lines.emplace_back("mute", yesNo(*settings.mute));
  if (settings.fullscreen) lines.emplace_back("fullscreen", yesNo(*settings.fullscreen));
  if (settings.focusPause) lines.emplace_back("focus-pause", yesNo(*settings.focusPause));
  return lines;
}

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
  std::string_view rest = text;
  for (int number = 1; !rest.empty(); ++number) {
    const auto end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    const std::string where = "zizuvu: " + path + ":" + std::to_string(number) + ": ";
    if (equals == std::string_view::npos) {
      file.warnings.push_back(where + "not a 'key = value' line; ignored");
      file.writable = false;
      continue;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (const std::string wanted = Take(key, value, file.settings); !wanted.empty()) {
      file.warnings.push_back(where + "bad value '" + std::string(value) + "' for '" +
                              std::string(key) + "' (" + wanted + "); using the default");
      file.writable = false;
    }
  }
  file.text = std::move(text);
  return file;
}

SettingsFile ReadSettings(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return Unusable(path, std::strerror(errno));
  }
  FileDescriptor file(fd);
  std::string text(kMaxSettingsBytes + 1, '\0');
  const long got = ReadFully(fd, text.data(), static_cast<long>(text.size()));
  if (got < 0) return Unusable(path, std::strerror(errno));
  text.resize(static_cast<std::size_t>(got));
  return ParseSettings(path, std::move(text));
}

std::string UpdateSettingsText(const std::string& text, const Settings& changes) {
  auto lines = Lines(changes);
  std::string out = text.empty() ? std::string(kHeader) : std::string();
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::string_view key = KeyOf(line);
    auto changed = lines.begin();
    while (changed != lines.end() && (key.empty() || changed->first != key))
      ++changed;
    if (changed == lines.end()) {
      out.append(line).push_back('\n');
    } else {
      out.append(changed->first).append(" = ").append(changed->second).push_back('\n');
      lines.erase(changed);
    }
  }
  for (const auto& [key, value] : lines)
    out.append(key).append(" = ").append(value).push_back('\n');
  return out;
}

bool WriteSettings(const std::string& path, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::create_directories(fs::path(path).parent_path(), code);
  if (code) {
    error = code.message();
    return false;
  }
  if (const FileStatus status = WriteWholeFile(path, text)) {
    error = FileErrorText(*status);
    return false;
  }
  return true;
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
  const std::string base = XdgBaseDirectory(xdgConfigHome, home, ".config");
  return base.empty() ? base : base + "/zizuvu/zizuvu.conf";
}

}  // namespace zizuvu
