#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/options/WindowSettings.h"
#include "platform/FileStep.h"

namespace zizuvu {

// What zizuvu.conf may set: `key = value` lines, `#` comment lines.
//   scale-mode = sharp | integer | stretch
//   volume = 0..100
//   mute, fullscreen, focus-pause, crt, mouse-paddle = yes | no
//   pace = 50..100
//   hall-of-fame = an http:// or https:// address
//   player-name = the name a hall of fame shows the player's games under
// The window's settings, as the command line's window options give them
// too: the desktop session lays those over these.
using Settings = WindowSettings;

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

// `text` with each setting in `changes` given its new value: its own line
// rewritten in place, or a line added; every other line kept as it was.
std::string UpdateSettingsText(const std::string& text, const Settings& changes);

// Replaces the file at `path` with `text` through a FileWriter (keeping its
// permissions, writing through a link to the file it leads to), making the
// directory first; false with `error` set on failure. `fault` goes to the
// FileWriter.
bool WriteSettings(const std::string& path, const std::string& text, std::string& error,
                   const FileFault* fault = nullptr);

// Puts `changes` into the settings file at `path` as it stands now, read
// again under a lock on its folder, so that what another window or an editor
// wrote meanwhile is kept; then replaces it as WriteSettings does. A file we
// cannot read or do not understand is left alone. Empty when saved, else one
// line for standard error saying why not. `fault` goes to the FileWriter, and
// is asked first when the file has been read and not yet replaced.
std::string SaveSettingsChanges(const std::string& path, const Settings& changes,
                                const FileFault* fault = nullptr);

// $XDG_CONFIG_HOME/zizuvu/zizuvu.conf (default ~/.config); empty without HOME.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

}  // namespace zizuvu
