#include "highscore/HighFile.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace zizuvu {

std::string FindHighFile() {
  std::string found;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (dir) {
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (strcasecmp(name.c_str(), "high.dat") == 0 && (found.empty() || name < found)) {
        found = name;
      }
    }
  }
  return found.empty() ? "HIGH.DAT" : found;
}

std::string HighSaveTarget() {
  const std::string name = FindHighFile();
  const std::unique_ptr<char, void (*)(void*)> real(realpath(name.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : name;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HighTempName(const std::string& target) {
  return DirectoryOf(target) + "/HIGH.DAT-" + std::to_string(getpid()) + ".tmp";
}

FileDescriptor::~FileDescriptor() {
  Close();
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

long ReadFully(int fd, void* buffer, long size) {
  long done = 0;
  while (done < size) {
    const ssize_t got = read(fd, static_cast<char*>(buffer) + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace zizuvu
