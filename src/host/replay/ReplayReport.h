#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/Verify.h"
#include "host/recording/EndedGames.h"

namespace zizuvu {

struct ReplayReport {
  Verdict verdict;
  std::string field;  // the first that did not match ("score", "version", ...), for a mismatch
  std::vector<EndedGame> games;
  // For a recording that replayed the same: the recording the replay made
  // of its own keys (VerifyRecording's), which tells what the run and each
  // game are (DigestsOf), whatever the text's comments and line ends.
  std::string ownRecording;
  std::uint64_t recordingSum = 0;  // RecordingSum of the text replayed, as a child read it
  std::string version = {};        // of the program that replayed it, as its report says
};

// Replays the recording's text in this process, as --verify does, and tells
// every game that ended in the replay, read from the game itself.
ReplayReport ReplayGames(std::string_view text, const ReplayBudget& budget = {});

}  // namespace zizuvu
