#include "platform/FileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace {

const FileSystemCalls kSystemCalls;

bool IsRegular(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A link is followed to the file it leads to, if that is a regular file;
// anything else under the name (a dangling link, a link to a device) is
// replaced itself and never written into.
std::string TargetOf(const std::string& path) {
  const std::unique_ptr<char, void (*)(void*)> real(realpath(path.c_str(), nullptr), std::free);
  return real && IsRegular(real.get()) ? std::string(real.get()) : path;
}

// A crash after the rename must not bring the old file back: the directory
// entry is flushed too. Not every file system can flush a directory, and the
// new file is already in place, so a failure here is not the caller's concern.
void FlushDirectory(const std::string& path, const FileSystemCalls& calls) {
  FileDescriptor dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) calls.Fsync(dir.Get());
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
  const long pid = ParseNumber<long>(digits).value_or(0);
  return pid > 0 ? pid : 0;
}

}  // namespace

int FileSystemCalls::Fsync(int fd) const {
  return ::fsync(fd);
}

int FileSystemCalls::Rename(const char* from, const char* to) const {
  return ::rename(from, to);
}

FileWriter::FileWriter(const std::string& path, const FileFault* fault,
                       const FileSystemCalls* calls)
    : fault_(fault), calls_(calls ? *calls : kSystemCalls), target_(TargetOf(path)) {
  const auto slash = target_.rfind('/');
  directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
  const std::string_view name =
      slash == std::string::npos ? target_ : std::string_view(target_).substr(slash + 1);
  tempName_ = directory_ + "/" + TempName(name, getpid());
}

FileWriter::~FileWriter() {
  file_.Close();
  if (tempNamed_) unlink(tempName_.c_str());
}

int FileWriter::Fault(FileStep step, std::size_t& count) const {
  return fault_ && *fault_ ? (*fault_)(step, count) : 0;
}

// Removes the temporary files that writes killed before their rename left,
// those of processes that no longer run.
void FileWriter::RemoveStaleTemporaries() const {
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

// An unnamed file in the directory, given a name only when it is complete.
// It is linked by its /proc/self/fd entry, so without /proc it is not made.
bool FileWriter::CreateUnnamed() {
#ifdef O_TMPFILE
  file_.Reset(open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (!file_.IsOpen()) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
  if (access(self.c_str(), F_OK) == 0) return true;
  file_.Close();
#endif
  return false;
}

FileStatus FileWriter::Create() {
  RemoveStaleTemporaries();
  std::size_t none = 0;
  if (const int error = Fault(FileStep::Create, none)) {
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

  struct stat old {};
  if (stat(target_.c_str(), &old) == 0) {
    int error = Fault(FileStep::SetMode, none);
    if (error == 0 && fchmod(file_.Get(), old.st_mode & 07777) != 0) error = errno;
    if (error != 0) return FileError{FileStep::SetMode, error};
  }
  return {};
}

FileStatus FileWriter::Write(std::span<const std::uint8_t> bytes) {
  std::size_t count = bytes.size();
  if (const int error = Fault(FileStep::Write, count)) return FileError{FileStep::Write, error};
  ssize_t put;
  do {
    put = write(file_.Get(), bytes.data(), count);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return FileError{FileStep::Write, errno};
  if (static_cast<std::size_t>(put) < bytes.size()) return FileError{FileStep::Write, 0};
  return {};
}

FileStatus FileWriter::Finish() {
  std::size_t none = 0;
  int error = Fault(FileStep::Flush, none);
  if (error == 0 && calls_.Fsync(file_.Get()) != 0) error = errno;
  if (error != 0) return FileError{FileStep::Flush, error};

  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempName_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return FileError{FileStep::Rename, errno};
    }
    tempNamed_ = true;
  }

  error = Fault(FileStep::CloseAfterWrite, none);
  if (const int closed = file_.Close(); error == 0) error = closed;
  if (error != 0) return FileError{FileStep::CloseAfterWrite, error};

  error = Fault(FileStep::Rename, none);
  if (error == 0 && calls_.Rename(tempName_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) return FileError{FileStep::Rename, error};
  tempNamed_ = false;
  FlushDirectory(directory_, calls_);
  return {};
}

FileStatus WriteWholeFile(const std::string& path, std::string_view bytes, const FileFault* fault) {
  FileWriter writer(path, fault);
  if (FileStatus status = writer.Create()) return status;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (FileStatus status = writer.Write({data, bytes.size()})) return status;
  return writer.Finish();
}

std::string FileErrorText(const FileError& error) {
  return error.number != 0 ? std::strerror(error.number) : "the disk took only part of the file";
}

}  // namespace zizuvu
