#include "host/hall/PlayerPage.h"

#include "host/hall/BoardRequest.h"
#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PageTable.h"
#include "host/hall/PlayerJson.h"
#include "host/hall/RunJson.h"
#include "host/hall/StoredSpeed.h"
#include "host/service/HtmlEscape.h"
#include "host/service/QueryString.h"

namespace zizuvu {

namespace {

// "Score", "Full clear" or "Level N", linked to the board at its pace and speed.
std::string BestBoard(const PersonalBest& best) {
  const std::string board = BestBoardName(best);
  const std::string title = best.board == kScoreBoard       ? std::string("Score")
                            : best.board == kFullClearBoard ? std::string("Full clear")
                                                            : "Level " + std::to_string(best.board);
  return "<a href=\"" + BoardPath(board) + "?pace=" + std::to_string(best.pace) +
         "&amp;speed=" + std::string(SpeedName(PlayedSpeed(best.speed))) + "\">" + title + "</a>";
}

std::string Bests(const std::vector<PersonalBest>& bests) {
  if (bests.empty()) return "<p>No game of theirs is on a board yet.</p>\n";
  std::string rows;
  for (const PersonalBest& best : bests) {
    const std::string run = std::to_string(best.run);
    rows += "<tr><th scope=\"row\">" + BestBoard(best) + "</th><td>" +
            std::string(SpeedName(PlayedSpeed(best.speed))) + "</td><td class=\"n\">" +
            std::to_string(best.pace) + "%</td><td class=\"n\">" + std::to_string(best.rank) +
            "</td><td class=\"n\">" +
            (best.board == kScoreBoard ? std::to_string(best.score) : ClearTime(best.timeUs)) +
            "</td><td class=\"links\"><a href=\"/runs/" + run + "\">run " + run +
            "</a></td></tr>\n";
  }
  return PageTable(
      "bests", "Their best on each board, of all time",
      {{"Board"}, {"Speed"}, {"Pace", true}, {"Rank", true}, {"Score or time", true}, {"Run"}},
      rows);
}

std::string Runs(const std::vector<PlayerRun>& runs, int offset) {
  if (runs.empty()) return offset ? "<p>No more runs.</p>\n" : "<p>No runs yet.</p>\n";
  std::string rows;
  for (const PlayerRun& run : runs) {
    const std::string id = std::to_string(run.id);
    rows += "<tr><th scope=\"row\" class=\"n\"><a href=\"/runs/" + id + "\">" + id +
            "</a></th><td>" + TimeHtml(run.received, true) + "</td><td>" + EscapeHtml(run.version) +
            "</td><td class=\"n\">" + std::to_string(run.pace) + "%</td><td class=\"n\">" +
            std::to_string(run.games) + "</td>" +
            (run.best ? "<td class=\"n\">" + std::to_string(*run.best) + "</td>"
                      : std::string("<td class=\"n none\">-</td>")) +
            "<td class=\"links\"><a href=\"" + WatchLink(run.id) + "\">watch</a></td></tr>\n";
  }
  return PageTable("runs", "Their runs, newest first",
                   {{"Run", true},
                    {"Date"},
                    {"Version"},
                    {"Pace", true},
                    {"Games", true},
                    {"Best score", true},
                    {"Replay"}},
                   rows);
}

// Links to the pages before and after, as `path` with `offset`, or nothing.
std::string Paging(const std::string& path, int offset, int limit, bool more, const char* before,
                   const char* after) {
  const char* joint = path.find('?') == std::string::npos ? "?" : "&amp;";
  std::string nav;
  if (offset > 0)
    nav += "<a href=\"" + path + joint + "offset=" + std::to_string(std::max(0, offset - limit)) +
           "\">&lt; " + before + "</a>";
  if (more)
    nav += "<a href=\"" + path + joint + "offset=" + std::to_string(offset + limit) + "\">" +
           after + " &gt;</a>";
  return nav.empty() ? nav : "<nav aria-label=\"Pages\">" + nav + "</nav>\n";
}

std::string RenameForm(long long player) {
  const std::string id = std::to_string(player);
  return "<h2>Rename</h2>\n<p>Only the holder of this player's key may rename them: the "
         "game or page that sent their runs keeps it.</p>\n<form method=\"post\" "
         "action=\"/players/" +
         id +
         "/name\"><p><label for=\"name\">New name</label> <input class=\"wide\" id=\"name\" "
         "name=\"name\" maxlength=\"32\" required></p><p><label for=\"key\">Player key</label> "
         "<input class=\"wide\" id=\"key\" name=\"key\" type=\"password\" "
         "autocomplete=\"current-password\" minlength=\"64\" maxlength=\"64\" required></p><p>"
         "<button>Rename</button></p></form>\n";
}

}  // namespace

std::string PlayerPage(const PlayerRef& player, const std::vector<PlayerRun>& runs, int offset,
                       int limit, bool more, const std::vector<PersonalBest>& bests) {
  const std::string name = EscapeHtml(player.name);
  std::string content =
      "<h2>Player " + name +
      "</h2>\n<p>The name this player chose for their runs; each game's "
      "own name, typed at its name entry, is shown beside it on the boards.</p>\n" +
      Bests(bests) + Runs(runs, offset) +
      Paging(PlayerPath(player.id), offset, limit, more, "newer", "older") + RenameForm(player.id);
  return Page("Player " + player.name, content);
}

std::string PlayersPage(const std::string& text, const std::vector<PlayerRef>& found, int offset,
                        int limit, bool more) {
  std::string content =
      "<h2>Players</h2>\n<form method=\"get\" action=\"/players\"><p><label for=\"name\">Name "
      "holds</label> <input class=\"wide\" id=\"name\" name=\"name\" maxlength=\"32\" value=\"" +
      EscapeHtml(text) + "\"> <button>Find</button></p></form>\n";
  if (found.empty()) {
    content += "<p>No player found.</p>\n";
  } else {
    std::string rows;
    for (const PlayerRef& player : found)
      rows += "<tr>" + RowHeading(player.id) + "<td class=\"name\"><a href=\"" +
              PlayerPath(player.id) + "\">" + EscapeHtml(player.name) + "</a></td></tr>\n";
    const std::string caption = text.empty()
                                    ? std::string("Players, newest first")
                                    : "Players whose name holds " + text + ", newest first";
    content += PageTable("players", caption, {{"Number", true}, {"Name"}}, rows);
  }
  content += Paging("/players?name=" + EscapeHtml(EncodeQueryValue(text)), offset, limit, more,
                    "newer", "older");
  return Page("Players", content);
}

std::string ChangeRefusedPage(const std::string& why) {
  return Page("Not changed", "<h2>Not changed</h2>\n<p>" + EscapeHtml(why) +
                                 "</p>\n<p><a href=\"/players\">Find a player</a></p>\n");
}

}  // namespace zizuvu
