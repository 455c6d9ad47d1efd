#include "host/keys/LoadKeyScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zizuvu {

namespace {

// Reads the whole of `fd`; the errno value of a failure, or 0. Stops with
// EFBIG past the most a script may hold, so that an endless input (a device,
// a pipe that never ends) cannot fill the memory.
int ReadAll(int fd, std::string& text) {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (text.size() + static_cast<std::size_t>(got) > kMostKeyScriptBytes) return EFBIG;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : path;
  const std::string which = standardInput ? "on standard input" : "'" + path + "'";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read key script " + which + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  const int failure = ReadAll(fd, text);
  if (!standardInput) ::close(fd);
  if (failure == EFBIG) {
    error = "key script " + which + " is longer than " +
            std::to_string(kMostKeyScriptBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  if (failure != 0) {
    error = "cannot read key script " + which + ": " + std::strerror(failure);
    return false;
  }
  ScriptError bad;
  if (!ParseKeyScript(text, script, bad)) {
    error = name + " line " + std::to_string(bad.line) + ": " + bad.message;
    return false;
  }
  return true;
}

}  // namespace zizuvu
