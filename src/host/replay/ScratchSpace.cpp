#include "host/replay/ScratchSpace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/headless/ScratchDirectory.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// More than a replay writes (HIGH.DAT and the copy that replaces it).
constexpr std::size_t kProbeBytes = 16384;

std::string Problem(const std::string& doing, int error) {
  return doing + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> ScratchSpaceProblem() {
  std::string directory = ScratchBase() + "/zizuvu-probe-XXXXXX";
  if (!mkdtemp(directory.data()))
    return Problem("cannot make a directory in " + ScratchBase(), errno);
  const std::string file = directory + "/probe";
  std::optional<std::string> problem;
  {
    FileDescriptor out(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    const std::string bytes(kProbeBytes, '\0');
    if (!out.IsOpen()) {
      problem = Problem("cannot make a file in " + ScratchBase(), errno);
    } else if (const ssize_t wrote = write(out.Get(), bytes.data(), bytes.size());
               wrote != static_cast<ssize_t>(bytes.size())) {
      // A short write is the disk running out.
      problem = Problem("cannot write in " + ScratchBase(), wrote < 0 ? errno : ENOSPC);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return problem;
}

}  // namespace zizuvu
