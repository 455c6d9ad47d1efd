#include "host/client/PlayerKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/ReadFully.h"
#include "host/desktop/DataDirectory.h"
#include "host/options/PlayerName.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

constexpr std::size_t kKeyDigits = 64;

std::string SystemError(const char* doing) {
  return std::string(doing) + ": " + std::strerror(errno);
}

// Writes all of `bytes` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

std::string PlayerKeyPath(const char* xdgDataHome, const char* home) {
  const std::string base = XdgBaseDirectory(xdgDataHome, home, ".local/share");
  return base.empty() ? base : base + "/zizuvu/player-key";
}

std::optional<std::string> ReadPlayerKey(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  std::string text(kKeyDigits + 2, '\0');
  const long got = ReadFully(file.Get(), text.data(), static_cast<long>(text.size()));
  if (got < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(got));
  if (text.ends_with('\n')) text.pop_back();
  if (!IsPlayerKey(text)) return std::nullopt;
  return text;
}

std::string WritePlayerKey(const std::string& path, std::string_view key) {
  namespace fs = std::filesystem;
  const std::string folder = fs::path(path).parent_path().string();
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return "cannot make " + folder + ": " + code.message();
  std::string temporary = path + ".XXXXXX";
  // mkstemp makes the file for its owner alone (0600) whatever the umask.
  FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.IsOpen()) return SystemError("cannot make a temporary file");
  std::string why;
  if (!WriteAll(file.Get(), std::string(key) + "\n")) {
    why = SystemError("cannot write");
  } else if (fsync(file.Get()) != 0) {
    why = SystemError("cannot flush");
  } else if (const int error = file.Close(); error != 0) {
    errno = error;
    why = SystemError("cannot close");
  } else if (rename(temporary.c_str(), path.c_str()) != 0) {
    why = SystemError("cannot rename");
  }
  if (!why.empty()) {
    unlink(temporary.c_str());
    return why;
  }
  const FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.IsOpen()) fsync(directory.Get());
  return {};
}

}  // namespace zizuvu
