#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/headless/AutomationHost.h"
#include "host/options/Options.h"

namespace zizuvu {

struct Verdict {
  // Unable: this machine could not replay it (its scratch directory could
  // not be written), which says nothing of the recording.
  enum class Kind { Ok, Mismatch, NotARecording, Unable };
  Kind kind = Kind::NotARecording;
  // "ok score 120 time 61.500000 s", "mismatch score: ...", "unable: ...". An
  // ok names what each game played from the title ended with: "ok scores 72
  // 150 time ...".
  std::string text;
};

// The processor time a replay may spend, in proportion to the virtual time
// it recorded. A replay flat out (--fps 0) takes about 1.2 ms of processor
// time for each second of virtual time, one at 120 frames a second 25 us;
// so each recorded second allows 4 ms, and every replay a second more for
// its start. The most is what a two-hour recording gets: the longest game,
// 17 levels each as slow as the slowest level of the demo (143 s), lasts
// 41 minutes. A flat-out replay of seven hours still fits in it.
struct ReplayBudget {
  double leastSeconds = 1;
  double secondsPerRecordedSecond = 0.004;
  double mostSeconds = 30;
  // The play frames a replay may run after the recording's last key; none
  // for no limit. No game can begin without a key: what comes after the
  // last one is the rest of the game then in progress, then the title and
  // the demo.
  std::optional<std::uint64_t> framesAfterLastKey;

  double ProcessorSecondsFor(std::uint64_t recorded_us) const;
};

// Replays one recording's text headless in the current directory, which must
// be a scratch directory: HIGH.DAT is written there from the recording, and
// the game may save it. Screenshots and states the recording asks for are
// left out. The replay stops a second of virtual time past the recorded end
// (options.maxSeconds instead, when given) and when it has spent its budget
// of processor time, or past its frames after the last key. `watcher`, when
// given, sees every moment of the replay. `ownRecording`, when given, gets the
// recording the replay makes of its own keys, from the recorded start at the
// full pace: texts that replay the same keys at the same times give the same
// one, whatever their comments, spaces or line ends.
Verdict VerifyRecording(std::string_view text, const Options& options,
                        const ReplayBudget& budget = {},
                        const AutomationHost::MomentWatcher& watcher = {},
                        std::string* ownRecording = nullptr);

// The field a mismatch names ("score", "time", ...); empty for other verdicts.
std::string_view MismatchField(const Verdict& verdict);

// zizuvu --verify FILE...: each file replayed in a child process in its own
// scratch directory, options.jobs at a time; one line per file in the order
// given. Exit code 64 when a file is not a recording, else 74 when one could
// not be replayed here, else 1 when one does not match, else 0.
int Verify(const Options& options);

}  // namespace zizuvu
