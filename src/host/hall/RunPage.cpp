#include "host/hall/RunPage.h"

#include <cstdio>

#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PageTable.h"
#include "host/hall/RunJson.h"
#include "host/hall/StoredSpeed.h"
#include "host/service/HtmlEscape.h"

namespace zizuvu {

namespace {

std::string Games(const StoredRun& run) {
  if (run.games.empty()) return "<p>No game ended in this run.</p>\n";
  std::string rows;
  int number = 0;
  for (const StoredGame& game : run.games) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(game.virtualUs) / 1e6);
    rows += "<tr>" + RowHeading(++number) + "<td class=\"n\">" + std::to_string(game.score) +
            "</td><td class=\"n\">" + std::to_string(game.level) + "</td>";
    rows += game.name ? "<td class=\"name\">" + EscapeHtml(*game.name) + "</td>"
                      : std::string("<td class=\"none\">-</td>");
    rows += "<td>" + std::string(SpeedName(PlayedSpeed(game.speed))) + "</td><td class=\"n\">" +
            std::string(seconds) + "</td>";
    rows += game.rank ? "<td class=\"n\">" + std::to_string(*game.rank) + "</td>"
                      : std::string("<td class=\"n none\">-</td>");
    rows += "</tr>\n";
  }
  return PageTable("games", "Its games, in the order played",
                   {{"Game", true},
                    {"Score", true},
                    {"Level", true},
                    {"Name"},
                    {"Speed"},
                    {"Time", true},
                    {"Rank", true}},
                   rows) +
         "<p>The run ranks its best game of more than 0 points that no earlier run "
         "ranks; its other games are kept here.</p>\n";
}

// Whose run it is, when it has a player.
std::string Player(const StoredRun& run) {
  if (!run.player) return "";
  return "<p>Sent by player <a href=\"" + PlayerPath(run.player->id) + "\">" +
         EscapeHtml(run.player->name) + "</a>.</p>\n";
}

// A form for the player's key that posts to /runs/ID/`action`, with a
// button for each of `buttons` (action, label).
std::string KeyForm(const std::string& id,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> buttons) {
  std::string form = "<form method=\"post\" action=\"/runs/" + id + "/" +
                     std::string(buttons.begin()->first) +
                     "\"><p><label for=\"key\">Player key</label> <input class=\"wide\" "
                     "id=\"key\" name=\"key\" type=\"password\" "
                     "autocomplete=\"current-password\" minlength=\"64\" maxlength=\"64\" "
                     "required></p><p>";
  for (const auto& [action, label] : buttons)
    form += "<button formaction=\"/runs/" + id + "/" + std::string(action) + "\">" +
            std::string(label) + "</button> ";
  return form + "</p></form>\n";
}

std::string Manage(const StoredRun& run) {
  if (!run.player) return "";
  return "<h2>Hide or delete</h2>\n<p>With the player's key, this run leaves every board and "
         "list (and can be shown again), or is deleted for good with its recording.</p>\n" +
         KeyForm(std::to_string(run.id), {{"hide", "Hide"}, {"delete", "Delete for good"}});
}

}  // namespace

std::string RunPage(const StoredRun& run) {
  const std::string id = std::to_string(run.id);
  std::string content = "<h2>Run " + id + "</h2>\n<p>Received " + TimeHtml(run.received, false) +
                        ", played by version " + EscapeHtml(run.version) + " at pace " +
                        std::to_string(run.pace) + "%.</p>\n" + Player(run) + "<p>" +
                        EscapeHtml(kDeclaredPace) + "</p>\n" + Games(run) + "<p><a href=\"" +
                        WatchLink(run.id) + "\">Watch it</a> &middot; <a href=\"/runs/" + id +
                        ".keys\">its keys</a></p>\n<p>SHA-256 of its keys: <span "
                        "class=\"digest\">" +
                        EscapeHtml(run.identity) + "</span></p>\n" + Manage(run);
  return Page("Run " + id, content);
}

std::string HiddenRunPage(std::int64_t run) {
  const std::string id = std::to_string(run);
  return Page("No such run",
              "<h2>No such run</h2>\n<p>No run is shown at that number: there is none, or its "
              "player hid it. With the player's key, a hidden run is shown again.</p>\n" +
                  KeyForm(id, {{"show", "Show again"}}));
}

}  // namespace zizuvu
