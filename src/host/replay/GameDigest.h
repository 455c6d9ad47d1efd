#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/recording/EndedGames.h"

namespace zizuvu {

// What a run is and what each of its games is, as SHA-256 digests in
// lower-case hex.
struct ReplayDigests {
  std::string run;
  std::vector<std::string> games;  // in the order of the games given
};

// The digests of a run and of its ended games, taken over `recording`, the
// one a replay made of its own keys (VerifyRecording's), so that only the
// start and the keys with their times count, never how a submitted text
// spells them; keys of the same time count as one line. The run's digest is
// the SHA-256 of all of it, a game's of it up to the first "at" line past the
// game's end, so the same game in a longer recording of the same session has
// the same digest. A recording as the game writes it, one line of keys at a
// time, is its own such recording: its run and games keep the digests of its
// text that they were stored with before. One pass, however many games.
ReplayDigests DigestsOf(std::string_view recording, const std::vector<EndedGame>& games);

}  // namespace zizuvu
