#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/recording/EndedGames.h"

namespace zizuvu {

// What a run is and what each of its games is: SHA-256 digests, in
// lower-case hex, by which the hall knows a run and a game again.
struct RunIdentity {
  std::string run;
  std::vector<std::string> games;  // in the order of the games given
};

// The identities of a run and of its ended games, taken over `recording`, the
// one a replay made of its own keys (VerifyRecording's), so that only the
// start and the keys with their times count, never how a submitted text
// spells them. The run's is the SHA-256 of all of its identity text, a game's
// of that text to the game's end (IdentityTextOf). A recording as the game
// wrote it before recordings named their format, one line of keys at a time,
// is its own such text: its run and games keep the identities they were
// stored with. One pass, however many games.
RunIdentity RunIdentityOf(std::string_view recording, const std::vector<EndedGame>& games);

}  // namespace zizuvu
