/*
 * Brackets a run on the desktop: Begin settles the settings and the working directory before play,
 * and End writes back what keys changed. Begin keeps a fixed order: settings, choice of directory,
 * file names, and last the chdir. The two share settingsPath_, which Begin fills; while it is
 * empty, End saves nothing.
 */
#include "host/desktop/DesktopSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/desktop/DataDirectory.h"

namespace zizuvu {

std::string AbsoluteFrom(const std::string& directory, const std::string& path) {
  if (path.empty() || path == "-" || path[0] == '/') return path;
  return directory + "/" + path;
}

WindowSettings DesktopSession::Begin(Options& options, std::ostream& log) {
  const char* home = std::getenv("HOME");
  settingsPath_ = SettingsPath(std::getenv("XDG_CONFIG_HOME"), home);
  SettingsFile settingsFile;
  if (settingsPath_.empty()) {
    log << "zizuvu: settings are neither read nor kept (" << HomeProblem(home) << ")\n";
  } else {
    settingsFile = ReadSettings(settingsPath_);
  }
  for (const std::string& warning : settingsFile.warnings)
    log << warning << "\n";
  const WindowSettings settings = options.window.Over(settingsFile.settings);

  std::error_code code;
  const std::string here = std::filesystem::current_path(code).string();
  if (code) return settings;
  const std::string dataHome = XdgBaseDirectory(std::getenv("XDG_DATA_HOME"), home, ".local/share");
  std::string executable = std::filesystem::read_symlink("/proc/self/exe", code).string();
  // An unknown base stays empty here; adding the suffix to it would name "/zizuvu" at the root
  // instead.
  DataChoice choice = ChooseDataDirectory(here, dataHome.empty() ? dataHome : dataHome + "/zizuvu",
                                          DefaultTables(executable), HomeProblem(home));
  if (!choice.notice.empty()) log << choice.notice << "\n";
  if (choice.tableInMemory) {
    options.tableInMemory = std::move(choice.tableInMemory);
    notice_ = "High scores will not be kept in this run.";
  }
  if (choice.directory.empty()) return settings;
  // Done before the chdir, since a relative name would otherwise be looked up in the data
  // directory: started in /tmp, "a.wav" becomes "/tmp/a.wav". If the chdir then fails, these names
  // still lead to the same files.
  for (std::string* file : {&options.keysFile, &options.recordFile, &options.screenshotFile,
                            &options.speakerLogFile, &options.wavFile, &options.traceFile}) {
    *file = AbsoluteFrom(here, *file);
  }
  if (chdir(choice.directory.c_str()) != 0) {
    log << "zizuvu: cannot run in " << choice.directory << " (" << std::strerror(errno)
        << "); using the current directory\n";
  }
  return settings;
}

void DesktopSession::End(const WindowConfig& started, const WindowConfig& ended,
                         std::ostream& log) {
  // A setting left unset here is not written. Mute switched on and then off again compares equal,
  // so the file keeps its own line for it.
  Settings changes;
  if (ended.fullscreen != started.fullscreen) changes.fullscreen = ended.fullscreen;
  if (ended.mute != started.mute) changes.mute = ended.mute;
  if (ended.crt != started.crt) changes.crt = ended.crt;
  if (ended.mousePaddle != started.mousePaddle) changes.mousePaddle = ended.mousePaddle;
  if (changes == Settings{} || settingsPath_.empty()) return;
  if (const std::string problem = SaveSettingsChanges(settingsPath_, changes); !problem.empty())
    log << problem << "\n";
}

}  // namespace zizuvu
