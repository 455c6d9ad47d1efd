#include "host/server/ReplayerFolder.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "base/Quoted.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/VersionName.h"
#include "host/server/ReplayProgram.h"

namespace zizuvu {

namespace {

namespace fs = std::filesystem;

// The names of the folder's entries, or none once `why` says why not.
std::optional<std::vector<std::string>> EntriesOf(const fs::path& folder, std::string& why) {
  std::error_code failed;
  fs::directory_iterator entry(folder, failed);
  std::vector<std::string> names;
  for (; !failed && entry != fs::directory_iterator(); entry.increment(failed)) {
    if (names.size() == kMostOlderVersions) {
      why = "holds more than " + std::to_string(kMostOlderVersions) + " versions";
      return std::nullopt;
    }
    names.push_back(entry->path().filename().string());
  }
  if (failed) {
    why = failed.message();
    return std::nullopt;
  }
  return names;
}

}  // namespace

std::string ReadReplayerFolder(const std::string& folder, const ReplayLimits& limits,
                               ReplayPrograms& programs) {
  std::error_code failed;
  const fs::path root = fs::absolute(folder, failed);
  if (failed) return folder + ": " + failed.message();
  std::string why;
  const std::optional<std::vector<std::string>> names = EntriesOf(root, why);
  if (!names) return folder + ": " + why;
  ReplayPrograms found;
  for (const std::string& name : *names) {
    if (!IsVersionName(name)) return folder + ": " + Quoted(name) + " names no version";
    if (name == ProgramVersion()) return folder + ": " + name + " is this server's own version";
    const std::string program = (root / name / "zizuvu-replay").string();
    if (const std::string problem = CheckReplayProgram(program, limits, name); !problem.empty())
      return folder + ": " + problem;
    found.emplace(name, program);
  }
  programs = std::move(found);
  return {};
}

}  // namespace zizuvu
