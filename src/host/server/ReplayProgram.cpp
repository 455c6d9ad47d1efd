#include "host/server/ReplayProgram.h"

#include <unistd.h>

#include <filesystem>

namespace zizuvu {

std::string FindReplayProgram() {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    const std::string beside = (self.parent_path() / "zizuvu-replay").string();
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return ZIZUVU_REPLAY_PROGRAM;
}

std::string CheckReplayProgram(const std::string& program, const ReplayLimits& limits,
                               std::string_view version) {
  // An empty text is no recording: the answer shows the program runs, confines
  // itself and is of that version, with no game replayed.
  const ChildReplay probe = ReplayInChild(program, "", limits, nullptr, version);
  if (probe.unavailable) return "cannot start " + program;
  if (!probe.fault.empty()) return program + ": " + probe.fault;
  if (probe.report.verdict.kind != Verdict::Kind::NotARecording) {
    return program + ": " + probe.report.verdict.text;
  }
  return {};
}

}  // namespace zizuvu
