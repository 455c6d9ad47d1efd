#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"

namespace zizuvu {

// The steps of reading and replacing a file, so that a caller can tell where
// one failed.
enum class FileStep {
  Read,
  CloseAfterRead,
  Create,   // making the new file
  SetMode,  // giving it the old file's permissions
  Write,
  Flush,
  CloseAfterWrite,
  Rename,  // putting it in the old file's place
};

struct FileError {
  FileStep step;
  int number;  // the system's error number; 0 for a write that took fewer bytes than given
};
using FileStatus = std::optional<FileError>;  // empty: the step was done

struct FileRead {
  bool found = false;  // a regular file of that name was there and opened
  std::size_t count = 0;
  FileStatus status = {};
};

// The machine's disk: the data directory the host gives it, where the game
// keeps HIGH.DAT. A name is found whatever its case, as on the original's
// disk. Only a regular file (or a link to one) counts as a file: anything
// else standing under the name is as if there were none, and opening it can
// never block.
class FileService {
 public:
  explicit FileService(std::string directory) : directory_(std::move(directory)) {}

  const std::string& Directory() const { return directory_; }

  // The path of `name` in the directory, whatever the case of the name there;
  // when several names differ only in case, the first in byte order. Without
  // one, the path under `name` itself.
  std::string Find(std::string_view name) const;

  // Reads the file into `buffer`, going on after partial reads; a count short
  // of the buffer's size is the end of the file.
  FileRead Read(std::string_view name, std::span<std::uint8_t> buffer);

  // A test's way to make a step fail as the system would: called before the
  // step's system call with the bytes it is about to move (0 for steps that
  // move none), it returns an error number to fail the step with, or 0 to
  // let it run, after maybe lowering `count` for a short read or write.
  std::function<int(FileStep step, std::size_t& count)> faultHook;

 private:
  friend class FileReplacement;
  int Fault(FileStep step, std::size_t& count) const;

  std::string directory_;
};

// One file being replaced whole: the new contents go to a temporary file that
// is flushed and then renamed over the old one, so a crash, a full disk or a
// killed process leaves the old file or the new one, never a mix. The
// temporary file has no name until it is complete where the file system
// allows that; where it does not, it is "<NAME>-<pid>.tmp", and the ones of
// processes that no longer run are removed at the next save. A link is
// written through to the file it leads to. The old file is locked for the
// whole replacement, so two games never replace it at the same time.
class FileReplacement {
 public:
  FileReplacement(FileService& files, std::string_view name);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement given up before Finish leaves the old file and no temporary one.
  ~FileReplacement();

  // Reads the file as it stands now, under the lock, into `buffer`; the count
  // read, 0 when there is no regular file to read.
  std::size_t ReadCurrent(std::span<std::uint8_t> buffer);

  FileStatus Create();
  FileStatus Write(std::span<const std::uint8_t> bytes);
  // Flushes and closes the new file and puts it in the old one's place.
  FileStatus Finish();

 private:
  void Lock();
  void RemoveStaleTemporaries() const;
  bool CreateUnnamed();

  FileService& files_;
  std::string target_;     // the file replaced: the one the name leads to
  std::string directory_;  // the directory it stands in
  std::string tempName_;
  FileDescriptor lock_;
  FileDescriptor file_;
  bool unnamed_ = false;
  bool tempNamed_ = false;  // a temporary file stands under tempName_
};

}  // namespace zizuvu
