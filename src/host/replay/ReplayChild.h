#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/headless/ReplayCutoff.h"
#include "host/headless/ScratchDirectory.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/ReplayReport.h"

namespace zizuvu {

struct ReplayLimits {
  std::size_t recordingBytes = std::size_t{1} << 20;  // the largest recording taken
  double wallSeconds = 60;                            // killed past this, whatever it is doing
  std::size_t memoryBytes = std::size_t{512} << 20;   // address space
  // Play frames after the recording's last key: as many as the longest game
  // has, 17 levels each as slow as the demo's slowest (143 s), 41 minutes at
  // 120 frames a second. A recording that runs on longer after its last key
  // is refused; the hall needs the games it ended, not the demo after them.
  std::uint64_t framesAfterLastKey = 300'000;
  std::optional<ChildUser> user = std::nullopt;  // none: the server's own
};

// The user replays run as: none, the server's own, unless the server runs as
// root, whom no limit on processes holds; then "nobody". False when root
// has no such user.
bool FindReplayUser(std::optional<ChildUser>& user);

// The option that makes zizuvu-replay run RunReplayChild.
inline constexpr std::string_view kReplayChildOption = "--replay-child";

// Replays `text` in a child process: `program kReplayChildOption`, the
// recording on its standard input and the report on its standard output,
// in a scratch directory under PrepareScratchRoot's root, as limits.user,
// killed with the thread that started it; never as root.
// The child keeps no file but those two pipes and can open none. A child
// that runs past its limits or dies gives a Mismatch verdict with field
// "replay" saying how it ended (also when the program is of another version
// than `version`); an Unable verdict when the replay could not write its
// scratch directory (a full disk: this machine's fault, not the recording's);
// `unavailable` is set instead when no child could be started at all (the
// machine is out of processes or memory, no scratch directory can be made,
// or the child would be root), and `stopped` when `cutoff` ended the child
// before it could tell. A child whose report cannot be true (ReportDoubt),
// or that made a system call outside its list, sets `fault` as well: the
// server's fault, never the player's.
struct ChildReplay {
  ReplayReport report;
  bool unavailable = false;
  bool stopped = false;
  double processorSeconds = 0;  // what the child spent, user and system
  std::string fault;
};
// `version` is the one the program must be: a report of another is refused.
ChildReplay ReplayInChild(const std::string& program, std::string_view text,
                          const ReplayLimits& limits = {}, const ReplayCutoff* cutoff = nullptr,
                          std::string_view version = ProgramVersion());

// The child's side: confines itself (ConfineReplay), then reads the recording
// from standard input, replays it and writes the report, with the sum of
// what it read, to standard output. Returns the exit code.
int RunReplayChild(const ReplayLimits& limits = {});

}  // namespace zizuvu
