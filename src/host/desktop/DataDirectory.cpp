#include "host/desktop/DataDirectory.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Quoted.h"
#include "base/ReadFully.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWriter.h"

namespace zizuvu {

namespace fs = std::filesystem;

namespace {

std::string CannotKeep(const std::string& directory, const std::string& cause) {
  return "zizuvu: cannot keep high scores in " + directory + " (" + cause + ")";
}

// The whole file `from` into `bytes`; the cause when it cannot be read.
std::string ReadTable(const std::string& from, std::vector<std::uint8_t>& bytes) {
  FileDescriptor file(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.IsOpen() || fstat(file.Get(), &info) != 0) return std::strerror(errno);
  // The size from fstat is only a first guess; the second resize drops whatever could not be read
  // because the file had shrunk.
  bytes.resize(static_cast<std::size_t>(info.st_size));
  const long got =
      ReadFully(file.Get(), reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
  if (got < 0) return std::strerror(errno);
  bytes.resize(static_cast<std::size_t>(got));
  return {};
}

// The first match wins, so the order of paths is the order of preference. A path that cannot be
// examined is passed over, and an empty result means none was found.
std::string FirstRegularFile(const std::vector<std::string>& paths) {
  std::error_code error;
  for (const std::string& path : paths)
    if (fs::is_regular_file(path, error)) return path;
  return {};
}

}  // namespace

bool HoldsHighFile(const std::string& directory) {
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    // Only the name is compared, ignoring case, so "High.dat" counts too. A missing or unreadable
    // directory sets error and ends the loop, giving false.
    if (strcasecmp(it->path().filename().c_str(), "high.dat") == 0) return true;
  }
  return false;
}

DataChoice ChooseDataDirectory(const std::string& currentDirectory,
                               const std::string& userDirectory,
                               const std::vector<std::string>& defaultTables,
                               const std::string& whyNone) {
  if (HoldsHighFile(currentDirectory)) return {};
  // From here on, an empty cause means the user directory is usable, so whyNone must not be empty
  // when userDirectory is.
  std::string cause = whyNone;  // why the user directory cannot keep the table
  if (!userDirectory.empty()) {
    std::error_code error;
    fs::create_directories(userDirectory, error);
    if (!error && HoldsHighFile(userDirectory)) return {userDirectory, {}};
    // The directory exists now but holds no table yet, or it could not be created and the system's
    // reason is kept.
    cause = error ? error.message() : "";
  }
  const std::string where = userDirectory.empty() ? "a data directory" : userDirectory;
  const std::string table = FirstRegularFile(defaultTables);
  // With no table to copy, the directory stays empty in the result and play falls back to the
  // current directory.
  if (table.empty()) {
    return {{},
            CannotKeep(where, cause.empty() ? "no default HIGH.DAT was installed" : cause) +
                "; using the current directory"};
  }
  std::vector<std::uint8_t> bytes;
  if (const std::string unread = ReadTable(table, bytes); !unread.empty()) {
    return {{}, CannotKeep(where, table + ": " + unread) + "; using the current directory"};
  }
  if (cause.empty()) {
    // Through a FileWriter, so a failure half way leaves no partial table.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const FileStatus status = WriteWholeFile(userDirectory + "/HIGH.DAT", text);
    // A status that tests false means success; otherwise it holds the error described below.
    if (!status) {
      return {userDirectory, "zizuvu: high scores are kept in " + userDirectory +
                                 "/HIGH.DAT (a copy of " + table + ")"};
    }
    cause = FileErrorText(*status);
  }
  // A table was read but could not be stored, so its bytes travel in the result and scores last
  // only as long as the run.
  return {{},
          CannotKeep(where, cause) + "; playing a copy of " + table +
              " in memory: scores will not be kept",
          std::move(bytes)};
}

std::string HomeProblem(const char* home) {
  if (!home || home[0] == '\0') return "HOME is not set";
  if (home[0] != '/') return "HOME is not an absolute path: " + Quoted(home);
  return {};
}

std::string XdgBaseDirectory(const char* variableValue, const char* home,
                             const std::string& fallback) {
  // A relative value is ignored as if unset. With no usable variable, a home of "/home/me" and a
  // fallback of ".local/share" give "/home/me/.local/share". An empty result means neither was
  // absolute.
  if (variableValue && variableValue[0] == '/') return variableValue;
  if (home && home[0] == '/') return std::string(home) + "/" + fallback;
  return {};
}

std::vector<std::string> DefaultTables(const std::string& executable) {
  // The installed layout comes before the build folder's: "/usr/bin/zizuvu" gives
  // "/usr/share/zizuvu/HIGH.DAT", then "/usr/bin/data/HIGH.DAT". Whether they exist is left to
  // FirstRegularFile.
  const fs::path folder = fs::path(executable).parent_path();
  return {(folder.parent_path() / "share/zizuvu/HIGH.DAT").string(),
          (folder / "data/HIGH.DAT").string()};
}

}  // namespace zizuvu
