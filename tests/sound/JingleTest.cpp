/*
 * Plays the jingle once per test on a headless machine and checks it from the log of speaker
 * settings. SetUp runs Jingle to its end and keeps the clock's time before and after. Notes() then
 * cuts the log into notes, whose divisors give the pitches and whose timestamps, in microseconds,
 * give the lengths.
 */
#include "sound/Jingle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/Game.h"
#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

using Change = HeadlessHost::SpeakerChange;

// Integer division rounds down, so the tests compare divisors with divisors and not with exact
// frequencies.
constexpr std::uint32_t DivisorOf(int hz) {
  return Speaker::kTimerHz / static_cast<std::uint32_t>(hz);
}

constexpr std::array<int, 24> kNotes = {130, 130, 134, 130, 130, 134, 130, 130, 134, 136, 136, 138,
                                        130, 130, 134, 130, 130, 134, 130, 130, 134, 132, 132, 130};

struct JingleRun : ::testing::Test {
  void SetUp() override {
    start = machine.clock.Now();
    Jingle(game);
    end = machine.clock.Now();
  }

  // The speaker log cut into notes: each begins with the 50 Hz and 250 Hz
  // click (the sweeps stay below 250 Hz).
  std::vector<std::vector<Change>> Notes() const {
    const auto& log = host.SpeakerLog();
    std::vector<std::vector<Change>> notes;
    for (std::size_t i = 0; i < log.size(); ++i) {
      // Looks one entry ahead, so the cut falls on the 50 Hz setting just before the 250 Hz one.
      // Entries before the first click belong to no note and are dropped.
      if (i + 1 < log.size() && log[i + 1].divisor == DivisorOf(250)) notes.emplace_back();
      if (!notes.empty()) notes.back().push_back(log[i]);
    }
    return notes;
  }

  // The order matters: each member is built from the one above it and is destroyed before it.
  HeadlessHost host;
  Machine machine{host};
  Game game{machine};
  std::uint64_t start = 0, end = 0;
};

TEST_F(JingleRun, PlaysTheTwentyFourNotesEachEndingAtItsPitchHeldForATenthOfASecond) {
  const auto notes = Notes();
  ASSERT_EQ(notes.size(), kNotes.size());
  EXPECT_EQ(host.SpeakerLog().front().divisor, DivisorOf(50))
      << "the 10 Hz setting changes nothing";
  for (std::size_t n = 0; n < notes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(notes[n].back().divisor, DivisorOf(kNotes[n]));
    // A note is held until the next one's first setting; the last has no next, so it is measured
    // to Jingle's return.
    const std::uint64_t heldUntil = n + 1 < notes.size() ? notes[n + 1].front().t_us : end;
    const std::uint64_t held = heldUntil - notes[n].back().t_us;
    EXPECT_GE(held, 100'000u);
    EXPECT_LT(held, 101'000u);
  }
}

TEST_F(JingleRun, OpensEveryNoteWithAClickAndAChirpRisingFromAboveHearing) {
  for (const auto& note : Notes()) {
    // The pitch fixes the number of settings: a 130 Hz note has 3 + (130 - 18) = 115, with 19 Hz
    // at index 3 and 130 Hz at index 114.
    const int pitch = static_cast<int>(Speaker::kTimerHz / note.back().divisor);
    EXPECT_EQ(note[0].divisor, DivisorOf(50));
    // 50 and 250 Hz, the sweep's steps below zero (all one inaudible tone),
    // then one step per hertz from 19 Hz up to the note.
    ASSERT_EQ(note.size(), 3u + static_cast<std::size_t>(pitch - 18));
    EXPECT_EQ(note[1].divisor, DivisorOf(250));
    EXPECT_GT(Speaker::FrequencyOf(note[2].divisor), 20'000.0);
    for (std::size_t k = 3; k < note.size(); ++k) {
      EXPECT_EQ(note[k].divisor, DivisorOf(19 + static_cast<int>(k) - 3));
    }
    // The chirp takes only as long as its tone settings.
    EXPECT_LT(note.back().t_us - note.front().t_us, 40'000u);
  }
}

TEST_F(JingleRun, LeavesItsLastNoteSounding) {
  EXPECT_TRUE(machine.speaker.On());
  EXPECT_EQ(machine.speaker.Divisor(), DivisorOf(130));
  EXPECT_EQ(host.SpeakerLog().back().divisor, DivisorOf(130));
  const auto total = end - start;
  // 24 notes held for 0.1 s make the 2.4 s; the second above that leaves about 41 ms for each
  // note's chirp.
  EXPECT_GE(total, 2'400'000u);
  EXPECT_LT(total, 3'400'000u);
}

}  // namespace
}  // namespace zizuvu
