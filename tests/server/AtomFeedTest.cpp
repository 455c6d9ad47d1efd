#include "host/hall/AtomFeed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/ChildProcess.h"
#include "host/store/Store.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1797461000;    // 2026-12-16T22:43:20Z
constexpr std::int64_t kSince = 1797460800;  // 2026-12-16T22:40:00Z

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the hall's feed check (tests/hall/atom.mjs: xmllint with the
// format's grammar, then the rules beside it) finds wrong with `feed`, a
// line each; empty for a valid feed.
std::string FeedProblems(const std::string& feed) {
  char folder[] = "/tmp/zizuvu-feed-XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/feed.atom";
  std::ofstream(file, std::ios::binary) << feed;
  const std::string script = "import { atomProblems } from 'file://" ZIZUVU_SOURCE_DIR
                             "/tests/hall/atom.mjs';\n"
                             "import { readFileSync } from 'node:fs';\n"
                             "const problems = atomProblems(readFileSync(process.argv[1]));\n"
                             "process.stdout.write(problems.join('\\n'));\n"
                             "process.exitCode = problems.length ? 1 : 0;\n";
  test::ChildProcess check({"node", "--input-type=module", "-e", script, file}, {}, "",
                           file + ".out");
  const int code = check.Wait(120s);
  std::string problems = ReadFile(file + ".out");
  if (code != 0 && problems.empty())
    problems = "the check ended with " + std::to_string(code) + ": " + ReadFile(file + ".out.err");
  std::filesystem::remove_all(folder);
  return problems;
}

Record ScoreRecord(std::int64_t run, std::string name, std::string player = "") {
  return {.run = run,
          .name = std::move(name),
          .player = std::move(player),
          .score = 12345,
          .level = 4,
          .since = kSince,
          .version = "1.2.3"};
}

TEST(AtomFeed, AnEmptyFeedIsValidAndUpdatedNow) {
  const std::string feed = AtomFeed({}, "https://hall.example", kNow);
  EXPECT_EQ(FeedProblems(feed), "");
  EXPECT_NE(feed.find("<updated>2026-12-16T22:43:20Z</updated>"), std::string::npos) << feed;
  EXPECT_NE(feed.find("<id>https://hall.example/feed.atom</id>"), std::string::npos) << feed;
  EXPECT_NE(feed.find("<link rel=\"self\" type=\"application/atom+xml\" "
                      "href=\"https://hall.example/feed.atom\"/>"),
            std::string::npos)
      << feed;
  EXPECT_NE(
      feed.find("<link rel=\"alternate\" type=\"text/html\" href=\"https://hall.example/\"/>"),
      std::string::npos)
      << feed;
  EXPECT_EQ(feed.find("<entry>"), std::string::npos);
}

// Names as a stranger may send them: the game's name entry takes any byte,
// and a player's name is whatever a client said.
TEST(AtomFeed, HostileNamesGiveAValidFeedWithTheirMarkupEscaped) {
  const std::string hostile[] = {
      "<script>alert(1)</script>",
      "]]><evil/><![CDATA[",
      "&amp; \"quoted\" 'single' &#0; &bogus;",
      std::string("nul\0byte", 8),
      "\x01\x02\x03\x08\x0b\x0c\x0e\x1f\x7f",
      "\x1b[31mred\x1b[0m",
      "\xff\xfe\xfd invalid",
      "\xc0\xaf\xe0\x80\xaf overlong",
      "\xed\xa0\x80 surrogate",
      "\xef\xbf\xbe\xef\xbf\xbf not characters",
      "cut \xe2\x86",
      "line\r\nends\r",
      "\xe2\x86\x90 the game's Esc glyph",
  };
  for (const std::string& name : hostile) {
    std::vector<Record> records{ScoreRecord(1, name), ScoreRecord(2, "ADA", name),
                                ScoreRecord(3, name, name)};
    records[2].timed = 3;
    records[2].timeUs = 65'250'000;
    const std::string feed = AtomFeed(records, "https://hall.example", kNow);
    EXPECT_EQ(FeedProblems(feed), "") << testing::PrintToString(name) << "\n" << feed;
    EXPECT_EQ(feed.find("<script"), std::string::npos) << feed;
    EXPECT_EQ(feed.find("<evil"), std::string::npos) << feed;
    EXPECT_EQ(feed.find("]]>"), std::string::npos) << feed;
  }
}

TEST(AtomFeed, AHostileBaseStaysInsideItsAttributesAndText) {
  const std::string feed =
      AtomFeed(std::vector{ScoreRecord(1, "ADA")}, "https://h.example/\"><x a='1'>&\x1b", kNow);
  EXPECT_EQ(FeedProblems(feed), "") << feed;
  EXPECT_EQ(feed.find("<x "), std::string::npos) << feed;
  EXPECT_NE(
      feed.find("<id>https://h.example/%22%3E%3Cx%20a=&apos;1&apos;%3E&amp;%1B/feed.atom</id>"),
      std::string::npos)
      << feed;
}

TEST(AtomFeed, EachEntrySaysWhatTheRecordIsAndLinksItsRun) {
  Record level = ScoreRecord(8, "BOB");
  level.timed = 3;
  level.timeUs = 65'250'000;
  level.speed = Speed::Fast;
  level.pace = 80;
  level.since = kSince - 3600;
  Record clear = ScoreRecord(9, "", "Carol");
  clear.timed = kFullClearBoard;
  clear.timeUs = 600'000'000;
  clear.since = kSince - 7200;
  const std::vector<Record> records{ScoreRecord(7, "ADA"), level, clear, ScoreRecord(6, "", ""),
                                    ScoreRecord(5, "ADA", "Ada L.")};
  const std::string feed = AtomFeed(records, "https://hall.example/", kNow);
  EXPECT_EQ(FeedProblems(feed), "") << feed;
  const char* expected[] = {
      "<updated>2026-12-16T22:40:00Z</updated>\n<link rel=\"self\"",
      "<id>https://hall.example/runs/7#record-score-normal-100</id>",
      "<title type=\"text\">New record on the normal speed score board: 12345 by ADA</title>",
      "<link rel=\"alternate\" type=\"text/html\" href=\"https://hall.example/runs/7\"/>",
      "<link rel=\"related\" type=\"text/html\" "
      "href=\"https://hall.example/?pace=100&amp;speed=normal\"/>",
      "<summary type=\"text\">Run 7, verified by version 1.2.3: a score of 12345, at level "
      "4.</summary>",
      "<id>https://hall.example/runs/8#record-level-3-fast-80</id>",
      "<title type=\"text\">New record on the fast speed level 3 board, pace 80%: 1:05.250 by "
      "BOB</title>",
      "<updated>2026-12-16T21:40:00Z</updated>",
      "href=\"https://hall.example/levels/3?pace=80&amp;speed=fast\"",
      "<title type=\"text\">New record on the normal speed full clear board: 10:00.000 by "
      "Carol</title>",
      "all 17 levels cleared in 10:00.000",
      "<author><name>Carol</name></author>",
      "by an unnamed player</title>",
      "by Ada L.</title>",
      "The game&apos;s own name for it: ADA.",
  };
  for (const char* text : expected)
    EXPECT_NE(feed.find(text), std::string::npos) << text;
}

TEST(AtomFeed, TheSameRecordsGiveTheSameFeedAtAnyTime) {
  const std::vector<Record> records{ScoreRecord(7, "ADA"), ScoreRecord(3, "BOB")};
  const std::string feed = AtomFeed(records, "https://hall.example", kNow);
  EXPECT_EQ(AtomFeed(records, "https://hall.example/", kNow + 86400), feed);
  EXPECT_NE(feed.find("<updated>2026-12-16T22:40:00Z</updated>"), std::string::npos);
}

TEST(AtomFeed, ItsReplyIsTypedAsAnAtomFeed) {
  const Reply reply = AtomFeedReply("<feed/>");
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.contentType, "application/atom+xml; charset=utf-8");
  EXPECT_EQ(reply.body, "<feed/>");
  EXPECT_FALSE(reply.page);
}

}  // namespace
}  // namespace zizuvu
