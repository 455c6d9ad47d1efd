#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/FileStep.h"

namespace zizuvu {

// The system calls that make a replacement last, in the system's own terms:
// a test may put its own in to see them made, and in which order.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;
  virtual int Fsync(int fd) const;
  virtual int Rename(const char* from, const char* to) const;
};

// A file written whole: the new contents go to a temporary file in the
// file's own directory, which is flushed and then renamed over the old file,
// and the directory is flushed after, so a crash, a full disk or a killed
// process leaves the old file or the new one, never a mix. The temporary
// file has no name until it is complete where the file system allows that;
// where it does not, it is "<NAME>-<pid>.tmp", and the ones of processes
// that no longer run are removed at the next write. A link is written
// through to the regular file it leads to, and the new file keeps the old
// one's permissions.
class FileWriter {
 public:
  // `fault`, when given, is asked before each step, and `calls`, when given,
  // are made instead of the system's; both must outlive the writer.
  explicit FileWriter(const std::string& path, const FileFault* fault = nullptr,
                      const FileSystemCalls* calls = nullptr);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // A write given up before Finish leaves the old file and no temporary one.
  ~FileWriter();

  // The file replaced: the regular file `path` leads to, else `path` itself.
  const std::string& Target() const { return target_; }

  FileStatus Create();
  // Writes `bytes` with one system call; one the system takes only in part
  // fails with error number 0.
  FileStatus Write(std::span<const std::uint8_t> bytes);
  // Flushes and closes the new file and puts it in the old one's place.
  FileStatus Finish();

 private:
  int Fault(FileStep step, std::size_t& count) const;
  void RemoveStaleTemporaries() const;
  bool CreateUnnamed();

  const FileFault* fault_;
  const FileSystemCalls& calls_;
  std::string target_;
  std::string directory_;  // the one the target stands in
  std::string tempName_;
  FileDescriptor file_;
  bool unnamed_ = false;
  bool tempNamed_ = false;  // a temporary file stands under tempName_
};

// Replaces the file at `path` with `bytes` through a FileWriter, which asks
// `fault` before each step when given.
FileStatus WriteWholeFile(const std::string& path, std::string_view bytes,
                          const FileFault* fault = nullptr);

// What went wrong, in the system's words.
std::string FileErrorText(const FileError& error);

}  // namespace zizuvu
