#pragma once

#include <ostream>
#include <string>

#include "host/desktop/Settings.h"
#include "host/options/Options.h"

namespace zizuvu {

// A window game's files on the desktop: the settings read before the run and
// the changes made with keys remembered after it, and the directory that
// holds HIGH.DAT. Headless runs and runs with --dir never come here.
class DesktopSession {
 public:
  // Reads the settings file and returns its settings with the command line's
  // (options.window) laid over them. Chooses the data directory and moves
  // there, or, when none can keep HIGH.DAT, has the run play a copy of the
  // installed table in memory (options.tableInMemory); the relative file names in `options` are
  // made absolute, so that they keep meaning the directory the program started in. Warnings and
  // notices go to `log`, one line each.
  WindowSettings Begin(Options& options, std::ostream& log);

  // Remembers what keys changed during the run (full screen, mute, the CRT
  // look, the mouse paddle) from what it `started` with to how it `ended`,
  // written onto the settings file as it stands at the end, so another
  // window's or an editor's changes stay.
  void End(const WindowConfig& started, const WindowConfig& ended, std::ostream& log);

  // A sentence for the player to see in the window, empty when there is
  // none: that the high scores of this run will not be kept.
  const std::string& Notice() const { return notice_; }

 private:
  std::string settingsPath_;
  std::string notice_;
};

// `path` taken from `directory` when it is relative ("-" stays as it is).
std::string AbsoluteFrom(const std::string& directory, const std::string& path);

}  // namespace zizuvu
