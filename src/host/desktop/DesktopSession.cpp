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
  settingsPath_ = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!settingsPath_.empty()) settings_ = ReadSettings(settingsPath_);
  for (const std::string& warning : settings_.warnings)
    log << warning << "\n";
  const WindowSettings settings = options.window.Over(settings_.settings);

  std::error_code code;
  const std::string here = std::filesystem::current_path(code).string();
  if (code) return settings;
  const std::string dataHome =
      XdgBaseDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
  std::string executable = std::filesystem::read_symlink("/proc/self/exe", code).string();
  const DataChoice choice = ChooseDataDirectory(
      here, dataHome.empty() ? dataHome : dataHome + "/zizuvu", DefaultTables(executable));
  if (!choice.notice.empty()) log << choice.notice << "\n";
  if (choice.directory.empty()) return settings;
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

void DesktopSession::End(const WindowConfig& started, bool fullscreen, bool mute,
                         std::ostream& log) {
  Settings changes;
  if (fullscreen != started.fullscreen) changes.fullscreen = fullscreen;
  if (mute != started.mute) changes.mute = mute;
  if (changes == Settings{} || settingsPath_.empty()) return;
  if (!settings_.writable) {
    log << "zizuvu: " << settingsPath_ << " left as it is; mend it to keep settings\n";
    return;
  }
  std::string error;
  if (!WriteSettings(settingsPath_, UpdateSettingsText(settings_.text, changes), error)) {
    log << "zizuvu: cannot save settings to " << settingsPath_ << " (" << error << ")\n";
  }
}

}  // namespace zizuvu
