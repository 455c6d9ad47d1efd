#include "host/client/SubmitFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "base/ReadFully.h"
#include "base/StandardOutput.h"
#include "host/client/HallPlayer.h"
#include "host/client/PlayerKey.h"
#include "host/desktop/Settings.h"
#include "host/options/ExitCodes.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// A file's fate short of sending it.
struct Unsent {
  bool unreadable;  // else too large
  std::string why;
};

// The recording in a regular file, opened so that opening cannot block.
std::optional<std::string> ReadRecordingFile(const std::string& path, Unsent& unsent) {
  // Opening a named pipe for reading would otherwise wait for a writer; with O_NONBLOCK it returns
  // and the regular file check turns it away.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
    unsent = {true, std::string("cannot read it: ") + std::strerror(errno)};
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    unsent = {true, "cannot read it: not a regular file"};
    return std::nullopt;
  }
  // Tested before the buffer is allocated, so a huge file costs no memory. A file of exactly the
  // limit still passes.
  if (status.st_size > static_cast<off_t>(kMostSubmittedBytes)) {
    unsent = {false, "not sent: larger than the hall's limit of 1 MiB"};
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  const long got = ReadFully(file.Get(), text.data(), static_cast<long>(text.size()));
  if (got < 0) {
    unsent = {true, std::string("cannot read it: ") + std::strerror(errno)};
    return std::nullopt;
  }
  // The file may have shrunk since fstat, so the text is cut to what was really read.
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// The player's name: --name's, else the settings file's player-name
// (whose warnings go to standard error), else none.
std::string PlayerName(const Options& options) {
  if (options.window.playerName) return *options.window.playerName;
  const std::string path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (path.empty()) return {};
  const SettingsFile file = ReadSettings(path);
  for (const std::string& warning : file.warnings)
    std::cerr << warning << "\n";
  return file.settings.playerName.value_or("");
}

}  // namespace

int SubmitFiles(const Options& options, const SubmitLimits& limits) {
  HallPlayer player(PlayerName(options),
                    PlayerKeyPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  bool unreadable = false, refused = false, unavailable = false;
  for (const std::string& path : options.recordingFiles) {
    std::string line = path + ": ";
    Unsent unsent;
    if (unavailable) {
      line += "not sent: the hall of fame could not take the files before";
    } else if (const auto text = ReadRecordingFile(path, unsent)) {
      std::string note;
      const Submission submission = player.Submit(options.submitUrl, *text, limits, note);
      if (!note.empty()) std::cerr << note << "\n";
      line += SubmissionLine(submission, options.submitUrl);
      refused |= submission.kind == Submission::Kind::Refused;
      unavailable |= submission.kind == Submission::Kind::Unavailable ||
                     submission.kind == Submission::Kind::Unreachable;
    } else {
      line += unsent.why;
      (unsent.unreadable ? unreadable : refused) = true;
    }
    if (!WriteStandardOutput(line + "\n")) return exit_code::kOutputFailed;
  }
  if (unavailable) return exit_code::kUnavailable;
  if (unreadable) return exit_code::kNoInput;
  return refused ? exit_code::kRefused : exit_code::kSuccess;
}

}  // namespace zizuvu
