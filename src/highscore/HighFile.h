#pragma once

#include <string>

#include "platform/RunError.h"

namespace zizuvu {

// Where each file operation on HIGH.DAT stands in the run-time error message.
inline constexpr CodePlace kLoadReadPlace{0x0C5E, 0x0112};
inline constexpr CodePlace kLoadClosePlace{0x0C5E, 0x0174};
inline constexpr CodePlace kSaveCreatePlace{0x0C5E, 0x01D9};
inline constexpr CodePlace kSaveWritePlace{0x0C5E, 0x0236};
inline constexpr CodePlace kSaveFlushPlace{0x0C5E, 0x025B};
inline constexpr CodePlace kSaveClosePlace{0x0C5E, 0x0270};
inline constexpr CodePlace kSaveRenamePlace{0x0C5E, 0x0291};

// The name HIGH.DAT has in the current directory, whatever its case; when
// several names differ only in case, the first in byte order. Reading and
// writing both go through this, so they reach the same file. Without one,
// the name the game writes, "HIGH.DAT".
std::string FindHighFile();

// The file a save replaces: the one FindHighFile names or, when that is a
// link, the file the link leads to, so that the link itself stays.
std::string HighSaveTarget();

// The directory a path stands in.
std::string DirectoryOf(const std::string& path);

// The file a save writes before it replaces `target`: in the same directory,
// and one per process so two running games never write the same one.
std::string HighTempName(const std::string& target);

// An open file descriptor that is closed when it goes out of scope, so that
// a stop in the middle of a load or save leaves no file open.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes it now; the error number of a failed close, or 0.
  int Close();

 private:
  int fd_;
};

// Reads up to `size` bytes, going on after a partial read or an interrupted
// call; the count read (short only at the end of the file), or -1 with errno.
long ReadFully(int fd, void* buffer, long size);

}  // namespace zizuvu
