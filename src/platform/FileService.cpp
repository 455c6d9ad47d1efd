#include "platform/FileService.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

FileReplacement::FileReplacement(FileService& files, std::string_view name)
    : writer_(files.Find(name), &files.faultHook) {
  Lock();
}

// Locks the file as it stands under its name. Another game may rename its new
// file over it while this one waits for the lock: then the lock is on a file
// that is gone, and the new one is locked instead.
void FileReplacement::Lock() {
  for (;;) {
    lock_.Reset(OpenRegular(writer_.Target()));
    if (!lock_.IsOpen()) return;
    int locked;
    do {
      locked = flock(lock_.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Without locks (some network file systems) the save goes on as before.
    if (locked != 0) return;
    struct stat held {};
    struct stat now {};
    if (fstat(lock_.Get(), &held) != 0 || stat(writer_.Target().c_str(), &now) != 0 ||
        (held.st_dev == now.st_dev && held.st_ino == now.st_ino)) {
      return;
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

}  // namespace zizuvu
