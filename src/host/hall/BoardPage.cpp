#include "host/hall/BoardPage.h"

#include <algorithm>

#include "host/hall/BoardNavs.h"
#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PageTable.h"
#include "host/hall/RecordsPage.h"
#include "host/hall/RunJson.h"
#include "host/recording/EndedGames.h"
#include "host/service/HtmlEscape.h"

namespace zizuvu {

namespace {

std::string Link(const BoardRequest& request) {
  return BoardPath(request.board) + "?pace=" + std::to_string(request.pace) +
         "&amp;speed=" + request.speed + "&amp;period=" + request.period +
         "&amp;limit=" + std::to_string(request.limit) +
         "&amp;offset=" + std::to_string(request.offset);
}

// A link to the board `to`, or its label alone when it is the board shown.
std::string NavItem(const BoardRequest& shown, const BoardRequest& to, const std::string& label) {
  if (shown.board == to.board && shown.pace == to.pace && shown.speed == to.speed &&
      shown.period == to.period)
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

std::string PaceLinks(const BoardRequest& request, const NavLink& item) {
  std::string nav = "<nav aria-label=\"Pace\">Pace: " + PaceItems(request, item);
  nav += "<form action=\"" + BoardPath(request.board) +
         "\" method=\"get\" style=\"display:inline\"><input type=\"number\" "
         "name=\"pace\" min=\"50\" max=\"100\" value=\"" +
         std::to_string(request.pace) +
         "\" aria-label=\"pace\"><input type=\"hidden\" name=\"speed\" value=\"" + request.speed +
         "\"><input type=\"hidden\" name=\"period\" value=\"" + request.period +
         "\"> <button>show</button></form></nav>\n";
  return nav;
}

std::string Rows(const Board& board, bool timed) {
  std::string rows;
  for (const BoardEntry& entry : board.entries) {
    rows += "<tr>" + RowHeading(entry.rank);
    rows += entry.name.empty() ? "<td class=\"none\">-</td>"
                               : "<td class=\"name\">" + EscapeHtml(entry.name) + "</td>";
    rows += entry.player ? "<td class=\"name\"><a href=\"" + PlayerPath(entry.player->id) + "\">" +
                               EscapeHtml(entry.player->name) + "</a></td>"
                         : std::string("<td class=\"none\">-</td>");
    if (timed) rows += "<td class=\"n\">" + ClearTime(entry.timeUs) + "</td>";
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
  const bool timed = TimedBoard(request.board).has_value();
  std::string nav;
  if (request.offset > 0) {
    BoardRequest to = request;
    to.offset = std::max(0, request.offset - request.limit);
    nav += "<a href=\"" + Link(to) + "\">&lt; " + (timed ? "faster" : "higher") + "</a>";
  }
  if (request.offset + request.limit < board.total) {
    BoardRequest to = request;
    to.offset = request.offset + request.limit;
    nav += "<a href=\"" + Link(to) + "\">" + (timed ? "slower" : "lower") + " &gt;</a>";
  }
  return nav.empty() ? nav : "<nav aria-label=\"Pages\">" + nav + "</nav>\n";
}

}  // namespace

std::string BoardPage(const BoardRequest& request, const Board& board, std::int64_t since) {
  const std::optional<int> timed = TimedBoard(request.board);
  const NavLink item = [&request](const BoardRequest& to, const std::string& label) {
    return NavItem(request, to, label);
  };
  std::string content = BoardNavs(request, item) + PeriodLinks(request) +
                        "<nav aria-label=\"Speed\">Speed: " + SpeedItems(request, item) +
                        "</nav>\n" + PaceLinks(request, item);
  const std::string period = request.period == "all" ? std::string("all time")
                                                     : "this " + request.period + " (since " +
                                                           IsoDate(since).substr(0, 10) + ", UTC)";
  content += "<h2>" + BoardTitle(request.board) + ", pace " + std::to_string(request.pace) + "%, " +
             request.speed + " speed, " + period + ": " + std::to_string(board.total) +
             " games</h2>\n";
  const std::string ranks =
      !timed ? "Each run ranks its best game of more than 0 points."
      : *timed == kFullClearBoard
          ? "Each run ranks its fastest game from the start to the last level cleared, in the "
            "game's own time as its replay shows it."
          : "Each run ranks its fastest clear of this level, from its first serve to its last "
            "brick, in the game's own time as its replay shows it.";
  content += "<p>" + EscapeHtml(kDeclaredPace) + " " + ranks +
             " Its speed is the one its replay shows the intro's question chose: fast for S, "
             "normal for any other key.</p>\n";
  if (board.entries.empty()) {
    content += "<p>No game here yet.</p>\n";
  } else {
    const std::size_t first = static_cast<std::size_t>(request.offset) + 1;
    const std::size_t last = first + board.entries.size() - 1;
    const std::string caption = "Games " + std::to_string(first) + " to " + std::to_string(last) +
                                " of " + std::to_string(board.total) +
                                (timed ? ", fastest first" : ", best first");
    content += timed ? PageTable("board", caption,
                                 {{"Rank", true},
                                  {"Name"},
                                  {"Player"},
                                  {"Time", true},
                                  {"Score", true},
                                  {"Level", true},
                                  {"Date"},
                                  {"Version"},
                                  {"Replay"}},
                                 Rows(board, true))
                     : PageTable("board", caption,
                                 {{"Rank", true},
                                  {"Name"},
                                  {"Player"},
                                  {"Score", true},
                                  {"Level", true},
                                  {"Date"},
                                  {"Version"},
                                  {"Replay"}},
                                 Rows(board, false));
  }
  content += Paging(request, board);
  content += "<p><a href=\"" + RecordsLink(request) +
             "\">This board's records</a>, from the first to the one standing.</p>\n";
  return Page(BoardTitle(request.board) + " board", content);
}

}  // namespace zizuvu
