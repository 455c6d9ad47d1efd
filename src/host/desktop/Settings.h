#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/shared/Options.h"

namespace zizuvu {

// What zizuvu.conf may set: `key = value` lines, `#` comment lines.
//   scale-mode = sharp | integer | stretch
//   volume = 0..100
//   mute, fullscreen, focus-pause = yes | no
struct Settings {
  std::optional<ScaleMode> scaleMode;
  std::optional<int> volume;
  std::optional<bool> mute;
  std::optional<bool> fullscreen;
  std::optional<bool> focusPause;
  friend bool operator==(const Settings&, const Settings&) = default;
};

struct SettingsFile {
  std::string text;  // the file as it was read
  Settings settings;
  // One line each, naming the file and, for a bad line, its number.
  std::vector<std::string> warnings;
  // False when the file could not be read or holds a line we do not
  // understand: then it is the user's to mend, never ours to overwrite.
  bool writable = true;
};

// Larger files are not settings files.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Reads the settings file at `path`; a missing file is an empty one.
SettingsFile ReadSettings(const std::string& path);
// The settings in `text`; bad lines give warnings naming `path`.
SettingsFile ParseSettings(const std::string& path, std::string text);

// `settings` as the defaults under the command line.
void ApplySettings(const Settings& settings, Options& options);

// `text` with each setting in `changes` given its new value: its own line
// rewritten in place, or a line added; every other line kept as it was.
std::string UpdateSettingsText(const std::string& text, const Settings& changes);

// Replaces the file at `path` with `text` through a FileWriter (keeping its
// permissions, writing through a link to the file it leads to), making the
// directory first; false with `error` set on failure.
bool WriteSettings(const std::string& path, const std::string& text, std::string& error);

// $XDG_CONFIG_HOME/zizuvu/zizuvu.conf (default ~/.config); empty without HOME.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

}  // namespace zizuvu
