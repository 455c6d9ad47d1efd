#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "host/desktop/Settings.h"
#include "host/shared/Options.h"

namespace zizuvu {

// A window game's files on the desktop: the settings read before the run and
// the changes made with keys remembered after it, and the directory that
// holds HIGH.DAT. Headless runs and runs with --dir never come here.
class DesktopSession {
 public:
  // Reads the settings file, lays the command line `args` over it into
  // `options`, chooses the data directory and moves there (relative file
  // names in the options keep meaning the directory the program started
  // in). Warnings and notices go to `log`, one line each.
  void Begin(std::span<const std::string_view> args, Options& options, std::ostream& log);

  // Remembers the full screen and mute states when keys changed them.
  void End(bool fullscreen, bool mute, std::ostream& log);

 private:
  std::string settingsPath_;
  SettingsFile settings_;
  bool startedFullscreen_ = false;
  bool startedMuted_ = false;
};

// `path` taken from `directory` when it is relative ("-" stays as it is).
std::string AbsoluteFrom(const std::string& directory, const std::string& path);

}  // namespace zizuvu
