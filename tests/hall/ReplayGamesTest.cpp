#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>

#include "base/Hex.h"
#include "hall/HallRecordings.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/ReplayReport.h"
#include "host/replay/RunIdentity.h"

namespace zizuvu {
namespace {

using test::NamedGameScript;
using test::RecordingOf;
using test::ReplayHere;

// What the hall makes of a replay: the run's identity and each game's.
RunIdentity IdentityOfReplay(const std::string& text) {
  const ReplayReport report = ReplayHere(text);
  EXPECT_EQ(report.verdict.kind, Verdict::Kind::Ok) << report.verdict.text;
  return RunIdentityOf(report.ownRecording, report.games);
}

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

TEST(ReplayGames, TellsTheSpeedTheIntrosKeyChose) {
  const struct {
    const char* key;
    GameSpeed speed;
  } cases[] = {{"Space", GameSpeed::Normal},
               {"S", GameSpeed::Fast},
               {"s", GameSpeed::Fast},
               {"Enter", GameSpeed::Normal},
               {"Left", GameSpeed::Normal}};
  for (const auto& c : cases) {
    std::string script = NamedGameScript("Speedy");
    script.replace(script.find("key Space"), std::string("key Space").size(),
                   std::string("key ") + c.key);
    const ReplayReport report = ReplayHere(RecordingOf(script));
    ASSERT_EQ(report.verdict.kind, Verdict::Kind::Ok) << c.key << ": " << report.verdict.text;
    ASSERT_EQ(report.games.size(), 1u) << c.key;
    EXPECT_EQ(report.games[0].speed, c.speed) << c.key;
  }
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

// SHA-256 in hex, in one call.
std::string Sha256Of(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return Hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// The recording with each line changed by `change`, which is given the
// line without its end and its number from 1.
std::string EachLine(const std::string& text,
                     const std::function<std::string(const std::string&, int)>& change) {
  std::string changed;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    changed += change(text.substr(start, end - start), ++number);
    start = end + 1;
  }
  return changed;
}

TEST(RunIdentity, TheSameKeysSpeltAnotherWayAreTheSameRunAndTheSameGame) {
  const std::string text = RecordingOf(NamedGameScript("Alice"));
  const RunIdentity original = IdentityOfReplay(text);
  ASSERT_EQ(original.games.size(), 1u);
  EXPECT_EQ(original.run.size(), 64u);
  EXPECT_EQ(original.games[0].size(), 64u);
  const struct {
    const char* how;
    std::function<std::string(const std::string&, int)> change;
  } spellings[] = {
      {"a word after the header",
       [](const std::string& line, int number) { return line + (number == 1 ? " x\n" : "\n"); }},
      {"CRLF line ends", [](const std::string& line, int) { return line + "\r\n"; }},
      {"comments, blank lines and spaces",
       [](const std::string& line, int number) {
         if (number == 1) return line + "\n";
         if (line.starts_with("#")) return "# note\n\n" + line + "\n";
         return "\t" + line + "   # why\n";
       }},
      {"a declared pace", [](const std::string& line,
                             int number) { return line + (number == 1 ? "\n# pace 80\n" : "\n"); }},
      {"keys past a full buffer",
       [](const std::string& line, int) {
         const bool fills = line.starts_with("key ") &&
                            std::count(line.begin(), line.end(), ' ') == Keyboard::kCapacity;
         return line + (fills ? " Left Left\n" : "\n");
       }},
      {"the keys of a line on lines of their own",
       [](const std::string& line, int) {
         if (!line.starts_with("key ")) return line + "\n";
         std::string lines;
         for (std::size_t at = 4; at < line.size();) {
           const std::size_t space = std::min(line.find(' ', at), line.size());
           lines += "key " + line.substr(at, space - at) + "\n";
           at = space + 1;
         }
         return lines;
       }},
  };
  for (const auto& spelling : spellings) {
    const std::string other = EachLine(text, spelling.change);
    ASSERT_NE(other, text) << spelling.how;
    const RunIdentity digests = IdentityOfReplay(other);
    EXPECT_EQ(digests.run, original.run) << spelling.how;
    EXPECT_EQ(digests.games, original.games) << spelling.how;
  }
}

TEST(RunIdentity, AKeyAtAnotherTimeIsAnotherRunAndAnotherGame) {
  const RunIdentity original = IdentityOfReplay(RecordingOf(NamedGameScript("Alice")));
  std::string script = NamedGameScript("Alice");
  script.insert(script.find("key Right Right"), "sleep 1\n");
  const RunIdentity later = IdentityOfReplay(RecordingOf(script));
  ASSERT_EQ(original.games.size(), 1u);
  ASSERT_EQ(later.games.size(), 1u);
  EXPECT_NE(later.run, original.run);
  EXPECT_NE(later.games[0], original.games[0]);
}

TEST(RunIdentity, AGameInALongerRecordingOfTheSameSessionIsTheSameGame) {
  const RunIdentity whole =
      IdentityOfReplay(RecordingOf(NamedGameScript("Alice") + "key Space\nwait serve\n"));
  const RunIdentity cut = IdentityOfReplay(RecordingOf(NamedGameScript("Alice")));
  ASSERT_EQ(whole.games.size(), 1u);
  ASSERT_EQ(cut.games.size(), 1u);
  EXPECT_NE(whole.run, cut.run);
  EXPECT_EQ(whole.games[0], cut.games[0]);
}

TEST(RunIdentity, ARecordingAsTheGameWritesItKeepsTheDigestsOfItsText) {
  // One line of keys at each time, as the window records them.
  std::string script = NamedGameScript("Alice");
  script.insert(script.find("key Enter"), "sleep 1\n");
  const std::string text = RecordingOf(script);
  const ReplayReport report = ReplayHere(text);
  ASSERT_EQ(report.verdict.kind, Verdict::Kind::Ok) << report.verdict.text;
  EXPECT_EQ(report.ownRecording, text);
  // The text as it was written before recordings named their format.
  const std::string line = FormatLine();
  ASSERT_NE(text.find("\n" + line), std::string::npos) << text;
  const std::string before = std::string(text).erase(text.find("\n" + line) + 1, line.size());
  EXPECT_EQ(RunIdentityOf(report.ownRecording, report.games).run, Sha256Of(before));
}

TEST(RunIdentity, EachGameIsTheDigestOfTheRecordingToItsEnd) {
  const std::string replayed =
      "# start\nat 10\nkey a\nat 20\nkey b\nat 30\nkey c\nat 40\nquit\n# end\n";
  const std::vector<EndedGame> games = {
      {.score = 1, .level = 1, .name = std::nullopt, .startUs = 0, .endUs = 25},
      {.score = 2, .level = 1, .name = std::nullopt, .startUs = 0, .endUs = 15},
      {.score = 3, .level = 1, .name = std::nullopt, .startUs = 0, .endUs = 17},
  };
  const RunIdentity digests = RunIdentityOf(replayed, games);
  ASSERT_EQ(digests.games.size(), 3u);
  // What follows a game's end cannot change it, in whatever order the games come.
  const std::string changedLater =
      "# start\nat 10\nkey a\nat 20\nkey b\nat 31\nkey d\nat 41\nquit\n# end\n";
  const RunIdentity later = RunIdentityOf(changedLater, {games[1], games[0]});
  EXPECT_EQ(later.games[0], digests.games[1]);
  EXPECT_EQ(later.games[1], digests.games[0]);
  EXPECT_NE(later.run, digests.run);
  // Each is the SHA-256 of the text to its cut, as a run's is of the whole.
  EXPECT_EQ(digests.games[0], Sha256Of("# start\nat 10\nkey a\nat 20\nkey b\n"));
  EXPECT_EQ(digests.games[1], Sha256Of("# start\nat 10\nkey a\n"));
  EXPECT_EQ(digests.games[2], digests.games[1]);
  EXPECT_EQ(digests.run, Sha256Of(replayed));
  // A key before its end changes it.
  const std::string changedEarlier =
      "# start\nat 11\nkey a\nat 20\nkey b\nat 30\nkey c\nat 40\nquit\n# end\n";
  EXPECT_NE(RunIdentityOf(changedEarlier, games).games[1], digests.games[1]);
}

}  // namespace
}  // namespace zizuvu
