#include "platform/FileService.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace zizuvu {

namespace {

// Opens `path` for reading if it is a regular file. O_NONBLOCK keeps a FIFO
// or a device from holding the open; a regular file's reads ignore it.
int OpenRegular(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file.IsOpen() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return file.Release();
}

bool IsRegular(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A crash after the rename must not bring the old file back: the directory
// entry is flushed too. Not every file system can flush a directory, and the
// new file is already in place, so a failure here is not the caller's concern.
void FlushDirectory(const std::string& path) {
  FileDescriptor dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) fsync(dir.Get());
}

// The name under which the temporary file of process `pid` stands.
std::string TempName(std::string_view name, long pid) {
  return std::string(name) + "-" + std::to_string(pid) + ".tmp";
}

// The process a name made by TempName belongs to, or 0 if it is not one.
long TempOwner(std::string_view entry, std::string_view name) {
  const std::string_view suffix = ".tmp";
  if (entry.size() <= name.size() + 1 + suffix.size() || !entry.starts_with(name) ||
      entry[name.size()] != '-' || !entry.ends_with(suffix)) {
    return 0;
  }
  const std::string_view digits =
      entry.substr(name.size() + 1, entry.size() - name.size() - 1 - suffix.size());
  long pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return error == std::errc{} && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

}  // namespace

int FileService::Fault(FileStep step, std::size_t& count) const {
  return faultHook ? faultHook(step, count) : 0;
}

std::string FileService::Find(std::string_view name) const {
  std::string found;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory_.c_str()), closedir);
  if (dir) {
    const std::string wanted(name);
    while (const dirent* entry = readdir(dir.get())) {
      const std::string candidate = entry->d_name;
      if (strcasecmp(candidate.c_str(), wanted.c_str()) == 0 &&
          (found.empty() || candidate < found)) {
        found = candidate;
      }
    }
  }
  return directory_ + "/" + (found.empty() ? std::string(name) : found);
}

FileRead FileService::Read(std::string_view name, std::span<std::uint8_t> buffer) {
  FileDescriptor file(OpenRegular(Find(name)));
  if (!file.IsOpen()) return {};
  FileRead result{.found = true};
  while (result.count < buffer.size()) {
    std::size_t want = buffer.size() - result.count;
    if (const int error = Fault(FileStep::Read, want)) {
      result.status = FileError{FileStep::Read, error};
      return result;
    }
    const ssize_t got = read(file.Get(), buffer.data() + result.count, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.status = FileError{FileStep::Read, errno};
      return result;
    }
    if (got == 0) break;
    result.count += static_cast<std::size_t>(got);
  }
  std::size_t none = 0;
  int error = Fault(FileStep::CloseAfterRead, none);
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error != 0) result.status = FileError{FileStep::CloseAfterRead, error};
  return result;
}

FileReplacement::FileReplacement(FileService& files, std::string_view name) : files_(files) {
  target_ = files.Find(name);
  // A link is followed to the file it leads to, if that is a regular file;
  // anything else under the name (a dangling link, a link to a device) is
  // replaced itself and never written into.
  const std::unique_ptr<char, void (*)(void*)> real(realpath(target_.c_str(), nullptr), std::free);
  if (real && IsRegular(real.get())) target_ = real.get();
  directory_ = DirectoryOf(target_);
  tempName_ = directory_ + "/" + TempName(name, getpid());
  Lock();
  RemoveStaleTemporaries();
}

FileReplacement::~FileReplacement() {
  file_.Close();
  if (tempNamed_) unlink(tempName_.c_str());
}

// Locks the file as it stands under its name. Another game may rename its new
// file over it while this one waits for the lock: then the lock is on a file
// that is gone, and the new one is locked instead.
void FileReplacement::Lock() {
  for (;;) {
    lock_.Reset(OpenRegular(target_));
    if (!lock_.IsOpen()) return;
    int locked;
    do {
      locked = flock(lock_.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Without locks (some network file systems) the save goes on as before.
    if (locked != 0) return;
    struct stat held {};
    struct stat now {};
    if (fstat(lock_.Get(), &held) != 0 || stat(target_.c_str(), &now) != 0 ||
        (held.st_dev == now.st_dev && held.st_ino == now.st_ino)) {
      return;
    }
  }
}

// Removes the temporary files that saves killed before their rename left,
// those of processes that no longer run.
void FileReplacement::RemoveStaleTemporaries() const {
  const std::string name = tempName_.substr(directory_.size() + 1);
  const std::string_view prefix = std::string_view(name).substr(0, name.rfind('-'));
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory_.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const long pid = TempOwner(entry->d_name, prefix);
    if (pid == 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      unlinkat(dirfd(dir.get()), entry->d_name, 0);
    }
  }
}

std::size_t FileReplacement::ReadCurrent(std::span<std::uint8_t> buffer) {
  if (!lock_.IsOpen()) return 0;
  std::size_t count = 0;
  while (count < buffer.size()) {
    const ssize_t got =
        pread(lock_.Get(), buffer.data() + count, buffer.size() - count, static_cast<off_t>(count));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    count += static_cast<std::size_t>(got);
  }
  return count;
}

// An unnamed file in the directory, given a name only when it is complete.
// It is linked by its /proc/self/fd entry, so without /proc it is not made.
bool FileReplacement::CreateUnnamed() {
#ifdef O_TMPFILE
  file_.Reset(open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (!file_.IsOpen()) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
  if (access(self.c_str(), F_OK) == 0) return true;
  file_.Close();
#endif
  return false;
}

FileStatus FileReplacement::Create() {
  std::size_t none = 0;
  if (const int error = files_.Fault(FileStep::Create, none)) {
    // A file system without unnamed files: the named temporary file instead.
    if (error != EOPNOTSUPP) return FileError{FileStep::Create, error};
  } else if (CreateUnnamed()) {
    unnamed_ = true;
  }
  if (!unnamed_) {
    // O_TMPFILE gives EOPNOTSUPP where the file system has no unnamed files,
    // EISDIR or EINVAL where the system does not know it; any other failure
    // is the directory's own, and the named file meets it too.
    file_.Reset(
        open(tempName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file_.IsOpen()) return FileError{FileStep::Create, errno};
    tempNamed_ = true;
  }

  // The new file keeps the old one's permissions.
  struct stat old {};
  if (stat(target_.c_str(), &old) == 0) {
    int error = files_.Fault(FileStep::SetMode, none);
    if (error == 0 && fchmod(file_.Get(), old.st_mode & 07777) != 0) error = errno;
    if (error != 0) return FileError{FileStep::SetMode, error};
  }
  return {};
}

FileStatus FileReplacement::Write(std::span<const std::uint8_t> bytes) {
  std::size_t count = bytes.size();
  if (const int error = files_.Fault(FileStep::Write, count)) {
    return FileError{FileStep::Write, error};
  }
  ssize_t put;
  do {
    put = write(file_.Get(), bytes.data(), count);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return FileError{FileStep::Write, errno};
  if (static_cast<std::size_t>(put) < bytes.size()) return FileError{FileStep::Write, 0};
  return {};
}

FileStatus FileReplacement::Finish() {
  std::size_t none = 0;
  int error = files_.Fault(FileStep::Flush, none);
  if (error == 0 && fsync(file_.Get()) != 0) error = errno;
  if (error != 0) return FileError{FileStep::Flush, error};

  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempName_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return FileError{FileStep::Rename, errno};
    }
    tempNamed_ = true;
  }

  error = files_.Fault(FileStep::CloseAfterWrite, none);
  if (const int closed = file_.Close(); error == 0) error = closed;
  if (error != 0) return FileError{FileStep::CloseAfterWrite, error};

  error = files_.Fault(FileStep::Rename, none);
  if (error == 0 && rename(tempName_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) return FileError{FileStep::Rename, error};
  tempNamed_ = false;
  FlushDirectory(directory_);
  return {};
}

}  // namespace zizuvu
