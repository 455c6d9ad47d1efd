#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "game/Game.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreRecord.h"
#include "highscore/HighScores.h"

namespace zizuvu {

namespace {

// Writes one record; 0, the error number of a failed write, or 101 for a
// write that took fewer than 25 bytes.
int WriteRecord(int fd, const HighRecord& record) {
  ssize_t put;
  do {
    put = write(fd, record.data(), record.size());
  } while (put < 0 && errno == EINTR);
  if (put < 0) return errno;
  return put < kHighRecordSize ? 101 : 0;
}

// Stops with a run-time error after taking away the half-made temporary file;
// HIGH.DAT itself has not been touched.
[[noreturn]] void Fail(Game& game, FileDescriptor& file, const std::string& tempName, int error,
                       CodePlace place) {
  file.Close();
  unlink(tempName.c_str());
  RunError(game.machine, error, place);
}

// A crash after the rename must not bring the old file back: the directory
// entry is flushed too. Not every file system can flush a directory, and the
// new file is already in place, so a failure here is not the game's concern.
void FlushDirectory(const std::string& path) {
  FileDescriptor dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) fsync(dir.Get());
}

}  // namespace

// Rewrites HIGH.DAT from HighScores[1..10]. The new file is written in full
// and flushed under another name and then renamed over the old one, so a
// crash, a full disk or a killed process leaves the old file or the new one.
void SaveHighScores(Game& game) {
  const std::string name = HighSaveTarget();
  const std::string tempName = HighTempName(name);

  FileDescriptor file(
      open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file.IsOpen()) RunError(game.machine, errno, kSaveCreatePlace);

  // The new file keeps the old one's permissions.
  struct stat old {};
  if (stat(name.c_str(), &old) == 0) fchmod(file.Get(), old.st_mode & 07777);

  for (int k = 1; k <= kHighRecordCount; ++k) {
    const int error = WriteRecord(file.Get(), FormatHighScoreRecord(game.state.HighScores[k]));
    if (error != 0) Fail(game, file, tempName, error, kSaveWritePlace);
  }
  if (fsync(file.Get()) != 0) Fail(game, file, tempName, errno, kSaveFlushPlace);
  if (const int error = file.Close()) Fail(game, file, tempName, error, kSaveClosePlace);
  if (rename(tempName.c_str(), name.c_str()) != 0) {
    Fail(game, file, tempName, errno, kSaveRenamePlace);
  }
  FlushDirectory(DirectoryOf(name));
  game.machine.Signal(Moment::Saved);
}

}  // namespace zizuvu
