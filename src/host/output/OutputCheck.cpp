#include "host/output/OutputCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/options/ExitCodes.h"
#include "platform/FileService.h"

namespace zizuvu {

namespace {

constexpr char kHighScoreFileName[] = "HIGH.DAT";

// What a file name stands for: the file itself where it exists, its
// normalised absolute path where it does not yet.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;

  bool operator==(const FileIdentity& other) const {
    if (exists != other.exists) return false;
    return exists ? device == other.device && inode == other.inode : path == other.path;
  }
};

FileIdentity IdentityOf(const struct stat& info) {
  return {true, info.st_dev, info.st_ino, {}};
}

// Where writing to `path` would make a file: a dangling link makes its
// target, which may be another output's name, so links are followed to their
// end (at most as many as the system would follow).
std::filesystem::path FileToBeMade(std::filesystem::path path) {
  std::error_code ignored;
  path = std::filesystem::absolute(path, ignored);
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, ignored); ++hops) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ignored);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::filesystem::weakly_canonical(path, ignored).lexically_normal();
}

FileIdentity IdentityOf(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) return IdentityOf(info);
  return {false, 0, 0, FileToBeMade(name)};
}

struct Output {
  std::string what;  // how the message names it: "--trace", "shot (keys.txt line 4)"
  std::string file;
  FileIdentity identity;
  bool fromScript = false;
};

// The system's reason why `file` cannot be made or written, or "".
std::string WhyNotWritable(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    return ::access(file.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

// The high-score table that the game reads and saves in the directory it
// runs in, found as the machine finds it.
struct Table {
  FileIdentity file = IdentityOf(FileService(".").Find(kHighScoreFileName));
  std::filesystem::path directory;

  Table() {
    std::error_code ignored;
    directory = std::filesystem::weakly_canonical(std::filesystem::current_path(ignored), ignored);
  }

  // Whether an output stands for the table: the table's own file under any
  // name or link, or a new file under its name in any case, which the game
  // would take for the table.
  bool Is(const FileIdentity& output) const {
    if (file.exists && output == file) return true;
    if (output.exists) return false;
    const std::filesystem::path path(output.path);
    return path.parent_path() == directory &&
           strcasecmp(path.filename().c_str(), kHighScoreFileName) == 0;
  }
};

std::string ScriptName(const Options& options) {
  return options.keysFile == "-" ? std::string("standard input") : options.keysFile;
}

}  // namespace

int CheckOutputs(const Options& options, const KeyScript* script, std::string& error) {
  std::vector<Output> outputs;
  auto add = [&](std::string what, const std::string& file, bool fromScript) {
    if (!file.empty()) outputs.push_back({std::move(what), file, IdentityOf(file), fromScript});
  };
  if (options.headless) {
    add("--trace", options.traceFile, false);
    add("--speaker-log", options.speakerLogFile, false);
    add("--wav", options.wavFile, false);
    add("--screenshot", options.screenshotFile, false);
  }
  add("--record", options.recordFile, false);
  if (script) {
    for (const ScriptCommand& command : script->commands) {
      if (command.kind != ScriptCommand::Kind::Shot && command.kind != ScriptCommand::Kind::State)
        continue;
      add(std::string(command.kind == ScriptCommand::Kind::Shot ? "shot" : "state") + " (" +
              ScriptName(options) + " line " + std::to_string(command.line) + ")",
          script->FileOf(command), true);
    }
  }

  std::optional<FileIdentity> keys;
  if (options.keysFile == "-") {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0) keys = IdentityOf(info);
  } else if (!options.keysFile.empty()) {
    keys = IdentityOf(options.keysFile);
  }
  const Table table;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& output = outputs[i];
    if (table.Is(output.identity)) {
      error = output.what + " names the high-score table '" + output.file + "'";
      return exit_code::kUsage;
    }
    if (keys && output.identity == *keys) {
      error = output.what + " names the key script '" + output.file + "'";
      return exit_code::kUsage;
    }
    for (std::size_t j = 0; j < i; ++j) {
      const Output& earlier = outputs[j];
      if (output.fromScript && earlier.fromScript) continue;
      if (output.identity == earlier.identity) {
        error = earlier.what + " and " + output.what + " name the same file '" + output.file + "'";
        return exit_code::kUsage;
      }
    }
  }
  for (const Output& output : outputs) {
    if (const std::string why = WhyNotWritable(output.file); !why.empty()) {
      error = "cannot write '" + output.file + "': " + why;
      return exit_code::kOutputFailed;
    }
  }
  return 0;
}

int PrepareNativeRun(const Options& options, RunStart& start, std::string& error) {
  if (const int code = PrepareRun(options, start, error)) return code;
  return CheckOutputs(options, start.script ? &*start.script : nullptr, error);
}

}  // namespace zizuvu
