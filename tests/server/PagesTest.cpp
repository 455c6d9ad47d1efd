#include <gtest/gtest.h>

#include <string>

#include "host/hall/BoardJson.h"
#include "host/hall/BoardPage.h"
#include "host/hall/PageFrame.h"
#include "host/hall/RunJson.h"
#include "host/hall/RunPage.h"

namespace zizuvu {
namespace {

// Both pages must carry this note word for word.
constexpr std::string_view kProofNote =
    "A replay proves that these keys produce this score in this game; it cannot prove that a "
    "person pressed them. Every run can be watched.";

// Holds all five characters that need escaping, so a name written raw anywhere in a page would
// show as "<script".
constexpr const char* kMarkupName = "<script>alert('x')</script>&\"";
constexpr const char* kEscapedName = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;";

TEST(BoardPage, ListsEachGameWithItsWatchLinkAndEscapesNames) {
  Board board{
      .total = 2,
      .entries = {{.rank = 1,
                   .name = kMarkupName,
                   .score = 1234,
                   .level = 5,
                   .received = 1797460800,
                   .run = 17},
                  {.rank = 2, .name = "", .score = 90, .level = 1, .received = 0, .run = 3}}};
  const std::string page = BoardPage(BoardRequest{}, board);
  EXPECT_NE(page.find(kEscapedName), std::string::npos);
  // This covers the whole page, so the board page cannot have a script element of its own either.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\">1234</td>"), std::string::npos);
  // 1797460800 seconds after the start of 1970 is 22:40 UTC on that day; the board shows only the
  // date.
  EXPECT_NE(page.find("2026-12-16"), std::string::npos);
  EXPECT_NE(page.find("href=\"/play/?replay=/runs/17.keys\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/runs/3\""), std::string::npos);
  EXPECT_NE(page.find(kProofNote), std::string::npos);
}

TEST(BoardPage, LinksThePeriodsPacesAndNeighbouringPages) {
  const BoardRequest request{
      .pace = 90, .speed = "fast", .period = "week", .limit = 10, .offset = 10};
  const std::string page = BoardPage(request, Board{.total = 35, .entries = {}});
  for (const char* link :
       {"/?pace=90&amp;speed=fast&amp;period=all&amp;limit=10&amp;offset=0\"",
        "/?pace=90&amp;speed=fast&amp;period=day&amp;limit=10&amp;offset=0\"",
        "/?pace=100&amp;speed=fast&amp;period=week&amp;limit=10&amp;offset=0\"",
        "/?pace=90&amp;speed=normal&amp;period=week&amp;limit=10&amp;offset=0\">normal",
        "/?pace=90&amp;speed=fast&amp;period=week&amp;limit=10&amp;offset=0\">&lt; higher",
        "/?pace=90&amp;speed=fast&amp;period=week&amp;limit=10&amp;offset=20\">lower &gt;",
        "name=\"speed\" value=\"fast\""}) {
    EXPECT_NE(page.find(link), std::string::npos) << link;
  }
  EXPECT_NE(page.find("<b aria-current=\"page\">week</b>"), std::string::npos);
  EXPECT_NE(page.find("<b aria-current=\"page\">90%</b>"), std::string::npos);
  EXPECT_NE(page.find("<b aria-current=\"page\">fast</b>"), std::string::npos);
  EXPECT_NE(page.find("fast speed, this week"), std::string::npos);
  // The last page has nothing lower.
  const std::string last = BoardPage({.offset = 20}, Board{.total = 35, .entries = {}});
  EXPECT_NE(last.find("&lt; higher"), std::string::npos);
  EXPECT_EQ(last.find("lower &gt;"), std::string::npos);
}

// The board as a table a screen reader can walk: named by its caption,
// each column headed, each row headed by its rank, dates whole, inside the
// page's landmarks.
TEST(BoardPage, IsATableWithItsCaptionColumnHeadingsAndRanksHeadingTheRows) {
  const Board board{.total = 12,
                    .entries = {{.rank = 11, .name = "A", .score = 90, .received = 1797460800},
                                {.rank = 12, .name = "B", .score = 80, .received = 0}}};
  const std::string page = BoardPage({.limit = 10, .offset = 10}, board);
  for (const char* part :
       {"<a class=\"skip\" href=\"#main\">", "<header>", "<nav aria-label=\"Site\">",
        "<main id=\"main\">", "</main>\n<footer>", "<nav aria-label=\"Period\">",
        "<nav aria-label=\"Speed\">", "<nav aria-label=\"Pace\">", "<nav aria-label=\"Pages\">",
        "<div class=\"scroll\" role=\"region\" aria-labelledby=\"board\" tabindex=\"0\">",
        "<caption id=\"board\">Games 11 to 12 of 12, best first</caption>",
        "<th scope=\"col\" class=\"n\">Rank</th><th scope=\"col\">Name</th>",
        "<th scope=\"col\">Replay</th>", "<tr><th scope=\"row\" class=\"n\">11</th>",
        "<tr><th scope=\"row\" class=\"n\">12</th>",
        "<td><time class=\"date\" datetime=\"2026-12-16T22:40:00Z\">2026-12-16</time></td>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(page.find("<th></th>"), std::string::npos);
  // One page of games has no pages to link, and no empty navigation.
  const std::string one = BoardPage({}, Board{.total = 2, .entries = board.entries});
  EXPECT_EQ(one.find("aria-label=\"Pages\""), std::string::npos);
  EXPECT_NE(one.find("Games 1 to 2 of 2"), std::string::npos);
}

// A feed reader finds the feed from any page's head; a reader sees it in the footer.
TEST(Page, LinksTheFeedOfRecordsInItsHeadAndFooter) {
  const std::string pages[] = {BoardPage({}, Board{}), RunPage(StoredRun{.id = 1}),
                               Page("No such run", "<p>x</p>")};
  for (const std::string& page : pages) {
    const std::size_t head = page.find(
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"/feed.atom\" "
        "title=\"ZIZUVU hall of fame: new records\">");
    EXPECT_LT(head, page.find("</head>")) << page;
    const std::size_t link =
        page.find("<a href=\"/feed.atom\" type=\"application/atom+xml\">New records");
    EXPECT_NE(link, std::string::npos) << page;
    EXPECT_GT(link, page.find("<footer>")) << page;
    EXPECT_NE(page.find("</footer>"), std::string::npos);
  }
}

TEST(RunPage, ShowsTheRunsGamesAndWhereToWatchIt) {
  StoredRun run{.id = 17,
                .existed = false,
                .identity = "ab12",
                .version = "1.0.0<b>",
                .pace = 75,
                .received = 1797460800,
                .games = {{.score = 500,
                           .level = 3,
                           .name = kMarkupName,
                           .virtualUs = 61'500'000,
                           .identity = "",
                           .speed = Speed::Fast,
                           .rank = 4},
                          {.score = 20,
                           .level = 1,
                           .name = std::nullopt,
                           .virtualUs = 1'000'000,
                           .identity = "",
                           .rank = std::nullopt}}};
  const std::string page = RunPage(run);
  EXPECT_NE(page.find(kEscapedName), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("1.0.0<b>"), std::string::npos);
  for (const char* part :
       {"61.5 s", "<td class=\"n\">4</td>", "its best game of more than 0 points", "pace 75%",
        "2026-12-16T22:40:00Z", "ab12", "href=\"/play/?replay=/runs/17.keys\"",
        "href=\"/runs/17.keys\"", "<th scope=\"col\">Speed</th>", "<td>fast</td>",
        "<td>normal</td>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  for (const char* part :
       {"<caption id=\"games\">Its games, in the order played</caption>",
        "<tr><th scope=\"row\" class=\"n\">1</th>", "<tr><th scope=\"row\" class=\"n\">2</th>",
        "<th scope=\"col\" class=\"n\">Time</th>",
        "<time class=\"date\" datetime=\"2026-12-16T22:40:00Z\">2026-12-16T22:40:00Z</time>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_NE(page.find(kProofNote), std::string::npos);
  EXPECT_NE(page.find(kDeclaredPace), std::string::npos);
  EXPECT_EQ(RunJson(run).at("paceNote"), kDeclaredPace);
  EXPECT_EQ(RunJson(run).at("games").at(0).at("speed"), "fast");
  EXPECT_EQ(RunJson(run).at("games").at(1).at("speed"), "normal");
}

TEST(BoardPage, SaysThePaceIsDeclaredAndSinceWhenItsPeriodCounts) {
  const BoardRequest week{.period = "week"};
  // Monday 2026-12-14 00:00 UTC.
  const std::string page = BoardPage(week, Board{}, 1'797'206'400);
  EXPECT_NE(page.find(kDeclaredPace), std::string::npos);
  EXPECT_NE(page.find("this week (since 2026-12-14, UTC)"), std::string::npos);
  const nlohmann::json json = BoardJson(week, Board{}, 1'797'206'400);
  EXPECT_EQ(json.at("paceNote"), kDeclaredPace);
  EXPECT_EQ(json.at("since"), "2026-12-14T00:00:00Z");
  EXPECT_EQ(json.at("speed"), "normal");
  EXPECT_EQ(BoardJson(BoardRequest{}, Board{}, 0).at("since"), nullptr);
}

}  // namespace
}  // namespace zizuvu
