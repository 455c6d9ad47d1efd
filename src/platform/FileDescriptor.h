#pragma once

#include <unistd.h>

#include <cerrno>

namespace zizuvu {

// An open file descriptor that is closed when it goes out of scope, so that
// a stop in the middle of a load or save leaves no file open.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Takes `fd` in place of the one held, which is closed.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }

  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes it now; the error number of a failed close, or 0.
  int Close() {
    if (fd_ < 0) return 0;
    const int result = close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace zizuvu
