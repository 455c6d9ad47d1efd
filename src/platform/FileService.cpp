#include "platform/FileService.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

void FileService::KeepInMemory(std::string name, std::vector<std::uint8_t> bytes) {
  memory_ = MemoryFile{std::move(name), std::move(bytes)};
}

std::vector<std::uint8_t>* FileService::MemoryFileOf(std::string_view name) {
  if (!memory_ || memory_->name.size() != name.size() ||
      strncasecmp(memory_->name.data(), name.data(), name.size()) != 0) {
    return nullptr;
  }
  return &memory_->bytes;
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
  if (InMemory()) {
    const std::vector<std::uint8_t>* held = MemoryFileOf(name);
    if (!held) return {};
    const std::size_t count = std::min(held->size(), buffer.size());
    std::copy_n(held->begin(), count, buffer.begin());
    return {.found = true, .count = count};
  }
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
    : files_(files), name_(name) {
  if (files_.InMemory()) {
    way_ = Way::InMemory;
    return;
  }
  writer_.emplace(files_.Find(name), &files_.faultHook);
  Lock();
}

// Locks the file as it stands under its name. Another game may rename its new
// file over it while this one waits for the lock: then the lock is on a file
// that is gone, and the new one is locked instead.
void FileReplacement::Lock() {
  for (;;) {
    lock_.Reset(OpenRegular(writer_->Target()));
    if (!lock_.IsOpen()) return;
    int locked;
    do {
      locked = flock(lock_.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Without locks (some network file systems) the save goes on as before.
    if (locked != 0) return;
    struct stat held {};
    struct stat now {};
    if (fstat(lock_.Get(), &held) != 0 || stat(writer_->Target().c_str(), &now) != 0 ||
        (held.st_dev == now.st_dev && held.st_ino == now.st_ino)) {
      return;
    }
  }
}

std::size_t FileReplacement::ReadCurrent(std::span<std::uint8_t> buffer) {
  if (way_ == Way::InMemory) {
    FileRead read = files_.Read(name_, buffer);
    return read.count;
  }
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

FileStatus FileReplacement::Create() {
  if (way_ == Way::InMemory) return {};
  FileStatus status = writer_->Create();
  // The directory refuses a new file: the old one, if it may be written,
  // takes the new bytes itself.
  if (status && status->step == FileStep::Create &&
      (status->number == EACCES || status->number == EPERM) && OpenInPlace()) {
    way_ = Way::InPlace;
    return {};
  }
  return status;
}

// Opens the locked file for writing, if it is still the one under the name.
bool FileReplacement::OpenInPlace() {
  if (!lock_.IsOpen()) return false;
  inPlace_.Reset(open(writer_->Target().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat held {};
  struct stat opened {};
  if (!inPlace_.IsOpen() || fstat(lock_.Get(), &held) != 0 || fstat(inPlace_.Get(), &opened) != 0 ||
      held.st_dev != opened.st_dev || held.st_ino != opened.st_ino) {
    inPlace_.Close();
    return false;
  }
  return true;
}

FileStatus FileReplacement::Write(std::span<const std::uint8_t> bytes) {
  if (way_ == Way::NewFile) return writer_->Write(bytes);
  std::size_t count = bytes.size();
  if (const int error = files_.Fault(FileStep::Write, count)) {
    return FileError{FileStep::Write, error};
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
  if (count < bytes.size()) return FileError{FileStep::Write, 0};
  return {};
}

FileStatus FileReplacement::Finish() {
  switch (way_) {
    case Way::NewFile:
      return writer_->Finish();
    case Way::InPlace:
      return FinishInPlace();
    case Way::InMemory:
      files_.KeepInMemory(name_, std::move(pending_));
      return {};
  }
  return {};
}

// The whole new contents in one write from the start, so that a process
// killed meanwhile leaves the old bytes or the new ones; then the file is
// cut to their length, flushed and closed.
FileStatus FileReplacement::FinishInPlace() {
  ssize_t put;
  do {
    put = pwrite(inPlace_.Get(), pending_.data(), pending_.size(), 0);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return FileError{FileStep::Write, errno};
  if (static_cast<std::size_t>(put) < pending_.size()) return FileError{FileStep::Write, 0};
  if (ftruncate(inPlace_.Get(), static_cast<off_t>(pending_.size())) != 0) {
    return FileError{FileStep::Write, errno};
  }
  std::size_t none = 0;
  int error = files_.Fault(FileStep::Flush, none);
  if (error == 0 && fsync(inPlace_.Get()) != 0) error = errno;
  if (error != 0) return FileError{FileStep::Flush, error};
  error = files_.Fault(FileStep::CloseAfterWrite, none);
  if (const int closed = inPlace_.Close(); error == 0) error = closed;
  if (error != 0) return FileError{FileStep::CloseAfterWrite, error};
  return {};
}

}  // namespace zizuvu
