#include "host/output/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zizuvu {

namespace {

// A long trace is hundreds of megabytes: write it in large pieces.
constexpr std::size_t kBufferSize = 256 * 1024;

// Writes all of `bytes` at the file's position, or at `offset` when it is
// not negative; the errno value of a failure, or 0.
int WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
  while (!bytes.empty()) {
    const ssize_t wrote = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                     : ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
    if (offset >= 0) offset += wrote;
  }
  return 0;
}

}  // namespace

bool OutputFile::Open(const std::string& path) {
  Close();
  path_ = path;
  error_.clear();
  buffer_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  struct stat info {};
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  device_ = info.st_dev;
  inode_ = info.st_ino;
  buffer_.reserve(kBufferSize);
  return true;
}

void OutputFile::Fail(int errorNumber) {
  if (error_.empty()) error_ = std::strerror(errorNumber);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || Failed()) return;
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    if (const int failure = WriteAll(fd_, bytes)) Fail(failure);
    return;
  }
  buffer_.append(bytes);
}

void OutputFile::WriteAt(long offset, std::string_view bytes) {
  if (fd_ < 0 || Failed()) return;
  Flush();
  if (const int failure = WriteAll(fd_, bytes, offset)) Fail(failure);
}

void OutputFile::Flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (const int failure = WriteAll(fd_, buffer_)) Fail(failure);
  buffer_.clear();
}

bool OutputFile::Close() {
  if (fd_ < 0) return !Failed();
  Flush();
  if (::close(fd_) != 0 && errno != EINTR) Fail(errno);
  fd_ = -1;
  if (Failed()) RemoveFile();
  return !Failed();
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  RemoveFile();
}

void OutputFile::RemoveFile() {
  // The name may have been taken over since it was opened: remove it only
  // while it still names the file written here.
  struct stat info {};
  if (regular_ && ::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ &&
      info.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
  regular_ = false;
}

}  // namespace zizuvu
