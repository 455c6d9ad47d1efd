/*
 * Checks which games a replay reports and how a digest identifies one of them. Scripts are played
 * by the program into recordings, which are then replayed in this process, some after a check line
 * has been altered. A game counts once its last ball is lost, whether or not a name follows, and a
 * recording without such a game is still valid. The digest tests use a game's end time to compare
 * the same game across recordings of different length.
 */
#include <gtest/gtest.h>

#include "hall/HallRecordings.h"
#include "host/hall/GameDigest.h"
#include "host/hall/ReplayReport.h"

namespace zizuvu {
namespace {

using test::NamedGameScript;
using test::RecordingOf;
using test::ReplayHere;

// The recording with its end check lines changed: `field` given `value`.
std::string WithCheck(std::string text, const std::string& field, const std::string& value) {
  // The newline and the spaces make the field match as a whole word at the start of a line, and
  // rfind takes the last such line. In "\n# score 1\n", at is 0, the prefix is 9 long and end is
  // 10, so exactly the one character "1" is replaced.
  const std::string line = "\n# " + field + " ";
  const auto at = text.rfind(line);
  const auto end = text.find('\n', at + 1);
  return text.replace(at + line.size(), end - at - line.size(), value);
}

TEST(ReplayGames, TellsEachEndedGameWithTheNameTypedForIt) {
  const ReplayReport report = ReplayHere(RecordingOf(NamedGameScript("<b>x'; --")));
  ASSERT_EQ(report.verdict.kind, Verdict::Kind::Ok) << report.verdict.text;
  ASSERT_EQ(report.games.size(), 1u);
  const EndedGame& game = report.games[0];
  EXPECT_EQ(game.score, 1);
  EXPECT_EQ(game.level, 1);
  EXPECT_EQ(game.name, "<b>x'; --");
  // Play runs from the start at the title to the third ball lost, before the
  // name entry; the recording goes on past it.
  EXPECT_GT(game.startUs, 4'000'000u);
  EXPECT_GT(game.endUs, game.startUs + 7'000'000u);
  EXPECT_LT(game.endUs, game.startUs + 9'000'000u);
}

TEST(ReplayGames, AGameThatEndsBeforeTheNameEntryHasNoName) {
  std::string script = NamedGameScript("Cut");
  // Keeps the script up to and including its "wait name" line, so the game is over but no key of
  // the name is ever typed.
  script.resize(script.find("wait name") + std::string("wait name\n").size());
  const ReplayReport report = ReplayHere(RecordingOf(script));
  ASSERT_EQ(report.verdict.kind, Verdict::Kind::Ok) << report.verdict.text;
  ASSERT_EQ(report.games.size(), 1u);
  // No name at all, which is distinct from an empty one.
  EXPECT_EQ(report.games[0].name, std::nullopt);
  EXPECT_EQ(report.games[0].score, 1);
}

TEST(ReplayGames, TheDemoAndAGameCutShortAreNoEndedGames) {
  // The intro, the title, then the demo plays a while.
  const std::string demo = RecordingOf("wait intro\nkey Space\nwait demo\nwait brick 3\n");
  // A game quit in its first serve never ended.
  const std::string cut = RecordingOf("wait intro\nkey Space\nwait title\nkey Space\nwait serve\n");
  for (const std::string& text : {demo, cut}) {
    const ReplayReport report = ReplayHere(text);
    EXPECT_EQ(report.verdict.kind, Verdict::Kind::Ok) << report.verdict.text;
    EXPECT_TRUE(report.games.empty());
  }
}

TEST(ReplayGames, AClaimTheReplayDisprovesNamesItsFieldAndTellsNoGames) {
  const std::string text = RecordingOf(NamedGameScript("Alice"));
  struct Case {
    std::string field, value;
  };
  // The game scores 1, so a claim of 20000 cannot hold. One field is altered at a time, so the
  // report can be held to naming that field.
  for (const Case& claim : {Case{"score", "20000"}, Case{"digest", "0000000000000000"}}) {
    const ReplayReport report = ReplayHere(WithCheck(text, claim.field, claim.value));
    EXPECT_EQ(report.verdict.kind, Verdict::Kind::Mismatch) << claim.field;
    EXPECT_EQ(report.field, claim.field);
    EXPECT_TRUE(report.games.empty());
  }
}

TEST(GameDigest, IsTheSameForTheGameInALongerRecordingOfTheSameSession) {
  // Both sessions have the same seed and the same keys up to the end of the game; the longer one
  // then starts another game. What is recorded after the end must not reach the digest.
  const std::string whole = RecordingOf(NamedGameScript("Alice") + "key Space\nwait serve\n");
  const std::string cut = RecordingOf(NamedGameScript("Alice"));
  const ReplayReport wholeReport = ReplayHere(whole);
  const ReplayReport cutReport = ReplayHere(cut);
  ASSERT_EQ(wholeReport.games.size(), 1u) << wholeReport.verdict.text;
  ASSERT_EQ(cutReport.games.size(), 1u) << cutReport.verdict.text;
  ASSERT_EQ(wholeReport.games[0].endUs, cutReport.games[0].endUs);
  const std::uint64_t end = cutReport.games[0].endUs;
  // Guards the next check: equal digests would prove nothing if the two recordings were the same
  // text.
  EXPECT_NE(whole, cut);
  EXPECT_EQ(GameDigest(whole, end), GameDigest(cut, end));
  // Another game's keys give another digest.
  const std::string other = RecordingOf(
      NamedGameScript("Bob").replace(NamedGameScript("Bob").find("Right Right"), 11, "Right Left"));
  // The end time is that of Alice's game in both calls, so the difference can only come from the
  // recorded text.
  EXPECT_NE(GameDigest(other, end), GameDigest(cut, end));
}

TEST(GameDigest, Sha256MatchesTheStandardsVectors) {
  // These also fix the output form: 64 lowercase hex digits for the 32 bytes.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace zizuvu
