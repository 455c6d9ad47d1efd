#include "host/desktop/DataDirectory.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/shared/ReadFully.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWriter.h"

namespace zizuvu {

namespace fs = std::filesystem;

namespace {

std::string CannotKeep(const std::string& directory, const std::string& cause) {
  return "zizuvu: cannot keep high scores in " + directory + " (" + cause +
         "); using the current directory";
}

// Copies `from` into `directory` as HIGH.DAT through a FileWriter, so a
// failure half way leaves no partial table behind; the cause when it fails.
std::string CopyTable(const std::string& from, const std::string& directory) {
  FileDescriptor file(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.IsOpen() || fstat(file.Get(), &info) != 0) return std::strerror(errno);
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  const long got = ReadFully(file.Get(), bytes.data(), static_cast<long>(bytes.size()));
  if (got < 0) return std::strerror(errno);
  bytes.resize(static_cast<std::size_t>(got));
  const FileStatus status = WriteWholeFile(directory + "/HIGH.DAT", bytes);
  return status ? FileErrorText(*status) : std::string();
}

}  // namespace

bool HoldsHighFile(const std::string& directory) {
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (strcasecmp(it->path().filename().c_str(), "high.dat") == 0) return true;
  }
  return false;
}

DataChoice ChooseDataDirectory(const std::string& currentDirectory,
                               const std::string& userDirectory,
                               const std::vector<std::string>& defaultTables) {
  if (HoldsHighFile(currentDirectory)) return {};
  if (userDirectory.empty()) return {{}, CannotKeep("a data directory", "HOME is not set")};
  std::error_code error;
  fs::create_directories(userDirectory, error);
  if (error) return {{}, CannotKeep(userDirectory, error.message())};
  if (HoldsHighFile(userDirectory)) return {userDirectory, {}};
  for (const std::string& table : defaultTables) {
    if (!fs::is_regular_file(table, error)) continue;
    if (const std::string cause = CopyTable(table, userDirectory); !cause.empty()) {
      return {{}, CannotKeep(userDirectory, cause)};
    }
    return {userDirectory, "zizuvu: high scores are kept in " + userDirectory +
                               "/HIGH.DAT (a copy of " + table + ")"};
  }
  return {{}, CannotKeep(userDirectory, "no default HIGH.DAT was installed")};
}

std::string XdgBaseDirectory(const char* variableValue, const char* home,
                             const std::string& fallback) {
  if (variableValue && variableValue[0] == '/') return variableValue;
  if (home && home[0] == '/') return std::string(home) + "/" + fallback;
  return {};
}

std::vector<std::string> DefaultTables(const std::string& executable) {
  const fs::path folder = fs::path(executable).parent_path();
  return {(folder.parent_path() / "share/zizuvu/HIGH.DAT").string(),
          (folder / "data/HIGH.DAT").string()};
}

}  // namespace zizuvu
