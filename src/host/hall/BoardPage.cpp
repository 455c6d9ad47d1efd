#include "host/hall/BoardPage.h"

#include <algorithm>

#include "host/hall/Dates.h"
#include "host/hall/HtmlEscape.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PageTable.h"
#include "host/recording/EndedGames.h"

namespace zizuvu {

namespace {

std::string Link(const BoardRequest& request) {
  return "/?pace=" + std::to_string(request.pace) + "&amp;speed=" + request.speed +
         "&amp;period=" + request.period + "&amp;limit=" + std::to_string(request.limit) +
         "&amp;offset=" + std::to_string(request.offset);
}

// A link to the board `to`, or its label alone when it is the board shown.
std::string NavItem(const BoardRequest& shown, const BoardRequest& to, const std::string& label) {
  if (shown.pace == to.pace && shown.speed == to.speed && shown.period == to.period)
    return "<b aria-current=\"page\">" + label + "</b>";
  return "<a href=\"" + Link(to) + "\">" + label + "</a>";
}

std::string PeriodLinks(const BoardRequest& request) {
  std::string nav = "<nav aria-label=\"Period\">";
  for (const char* period : {"all", "month", "week", "day"}) {
    BoardRequest to = request;
    to.period = period;
    to.offset = 0;
    nav += NavItem(request, to, period == std::string("all") ? "all time" : period);
  }
  return nav + "</nav>\n";
}

std::string SpeedLinks(const BoardRequest& request) {
  std::string nav = "<nav aria-label=\"Speed\">Speed: ";
  for (const GameSpeed speed : {GameSpeed::Normal, GameSpeed::Fast}) {
    BoardRequest to = request;
    to.speed = SpeedName(speed);
    to.offset = 0;
    nav += NavItem(request, to, to.speed);
  }
  return nav + "</nav>\n";
}

std::string PaceLinks(const BoardRequest& request) {
  std::string nav = "<nav aria-label=\"Pace\">Pace: ";
  for (const int pace : {100, 90, 80, 70, 60, 50}) {
    BoardRequest to = request;
    to.pace = pace;
    to.offset = 0;
    nav += NavItem(request, to, std::to_string(pace) + "%");
  }
  nav +=
      "<form action=\"/\" method=\"get\" style=\"display:inline\"><input type=\"number\" "
      "name=\"pace\" min=\"50\" max=\"100\" value=\"" +
      std::to_string(request.pace) +
      "\" aria-label=\"pace\"><input type=\"hidden\" name=\"speed\" value=\"" + request.speed +
      "\"><input type=\"hidden\" name=\"period\" value=\"" + request.period +
      "\"> <button>show</button></form></nav>\n";
  return nav;
}

std::string Rows(const Board& board) {
  std::string rows;
  for (const BoardEntry& entry : board.entries) {
    rows += "<tr>" + RowHeading(entry.rank);
    rows += entry.name.empty() ? "<td class=\"none\">-</td>"
                               : "<td class=\"name\">" + EscapeHtml(entry.name) + "</td>";
    rows += "<td class=\"n\">" + std::to_string(entry.score) + "</td><td class=\"n\">" +
            std::to_string(entry.level) + "</td><td>" + TimeHtml(entry.received, true) +
            "</td><td>" + EscapeHtml(entry.version) + "</td><td class=\"links\"><a href=\"" +
            WatchLink(entry.run) + "\">watch</a> <a href=\"/runs/" + std::to_string(entry.run) +
            "\">run " + std::to_string(entry.run) + "</a></td></tr>\n";
  }
  return rows;
}

// Links to the pages before and after, or nothing where there is neither.
std::string Paging(const BoardRequest& request, const Board& board) {
  std::string nav;
  if (request.offset > 0) {
    BoardRequest to = request;
    to.offset = std::max(0, request.offset - request.limit);
    nav += "<a href=\"" + Link(to) + "\">&lt; higher</a>";
  }
  if (request.offset + request.limit < board.total) {
    BoardRequest to = request;
    to.offset = request.offset + request.limit;
    nav += "<a href=\"" + Link(to) + "\">lower &gt;</a>";
  }
  return nav.empty() ? nav : "<nav aria-label=\"Pages\">" + nav + "</nav>\n";
}

}  // namespace

std::string BoardPage(const BoardRequest& request, const Board& board, std::int64_t since) {
  std::string content = PeriodLinks(request) + SpeedLinks(request) + PaceLinks(request);
  const std::string period = request.period == "all" ? std::string("all time")
                                                     : "this " + request.period + " (since " +
                                                           IsoDate(since).substr(0, 10) + ", UTC)";
  content += "<h2>Pace " + std::to_string(request.pace) + "%, " + request.speed + " speed, " +
             period + ": " + std::to_string(board.total) + " games</h2>\n";
  content += "<p>" + EscapeHtml(kDeclaredPace) +
             " Each run ranks its best game of more than 0 points. Its speed is the one its "
             "replay shows the intro's question chose: fast for S, normal for any other key.</p>\n";
  if (board.entries.empty()) {
    content += "<p>No game here yet.</p>\n";
  } else {
    const std::size_t first = static_cast<std::size_t>(request.offset) + 1;
    const std::size_t last = first + board.entries.size() - 1;
    content += PageTable("board",
                         "Games " + std::to_string(first) + " to " + std::to_string(last) + " of " +
                             std::to_string(board.total) + ", best first",
                         {{"Rank", true},
                          {"Name"},
                          {"Score", true},
                          {"Level", true},
                          {"Date"},
                          {"Version"},
                          {"Replay"}},
                         Rows(board));
  }
  content += Paging(request, board);
  return Page("Board", content);
}

}  // namespace zizuvu
