#include "host/hall/RecordsPage.h"

#include <algorithm>

#include "host/hall/BoardNavs.h"
#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PageTable.h"
#include "host/hall/RunJson.h"
#include "host/recording/EndedGames.h"
#include "host/service/HtmlEscape.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

std::string PagedLink(const BoardRequest& request) {
  return RecordsLink(request) + "&amp;limit=" + std::to_string(request.limit) +
         "&amp;offset=" + std::to_string(request.offset);
}

// A link to the records of `to`, or its label alone when they are the ones shown.
std::string NavItem(const BoardRequest& shown, const BoardRequest& to, const std::string& label) {
  if (shown.board == to.board && shown.pace == to.pace && shown.speed == to.speed)
    return "<b aria-current=\"page\">" + label + "</b>";
  return "<a href=\"" + RecordsLink(to) + "\">" + label + "</a>";
}

std::string Choices(const BoardRequest& request) {
  const NavLink item = [&request](const BoardRequest& to, const std::string& label) {
    return NavItem(request, to, label);
  };
  return BoardNavs(request, item) +
         "<nav aria-label=\"Speed\">Speed: " + SpeedItems(request, item) +
         "</nav>\n<nav aria-label=\"Pace\">Pace: " + PaceItems(request, item) + "</nav>\n";
}

std::string Rows(const std::vector<Record>& records, int offset) {
  std::string rows;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const Record& record = records[index];
    rows += "<tr>" + RowHeading(offset + 1 + static_cast<long long>(index));
    rows += record.name.empty() ? "<td class=\"none\">-</td>"
                                : "<td class=\"name\">" + EscapeHtml(record.name) + "</td>";
    rows += record.playerId ? "<td class=\"name\"><a href=\"" + PlayerPath(record.playerId) +
                                  "\">" + EscapeHtml(record.player) + "</a></td>"
                            : std::string("<td class=\"none\">-</td>");
    if (record.timed) rows += "<td class=\"n\">" + ClearTime(record.timeUs) + "</td>";
    rows += "<td class=\"n\">" + std::to_string(record.score) + "</td><td class=\"n\">" +
            std::to_string(record.level) + "</td><td>" + TimeHtml(record.since, false) +
            "</td><td>" + (record.until ? TimeHtml(*record.until, false) : "standing") +
            "</td><td>" + EscapeHtml(record.version) + "</td><td class=\"links\"><a href=\"" +
            WatchLink(record.run) + "\">watch</a> <a href=\"/runs/" + std::to_string(record.run) +
            "\">run " + std::to_string(record.run) + "</a></td></tr>\n";
  }
  return rows;
}

std::string Paging(const BoardRequest& request, bool later) {
  std::string nav;
  if (request.offset > 0) {
    BoardRequest to = request;
    to.offset = std::max(0, request.offset - request.limit);
    nav += "<a href=\"" + PagedLink(to) + "\">&lt; earlier</a>";
  }
  if (later) {
    BoardRequest to = request;
    to.offset = request.offset + request.limit;
    nav += "<a href=\"" + PagedLink(to) + "\">later &gt;</a>";
  }
  return nav.empty() ? nav : "<nav aria-label=\"Pages\">" + nav + "</nav>\n";
}

}  // namespace

std::string RecordsLink(const BoardRequest& request) {
  return "/records?board=" + request.board + "&amp;speed=" + request.speed +
         "&amp;pace=" + std::to_string(request.pace);
}

std::string RecordsPage(const BoardRequest& request, const std::vector<Record>& records,
                        bool later) {
  const bool timed = TimedBoard(request.board).has_value();
  const std::string title = BoardTitle(request.board) + " records";
  std::string content = Choices(request);
  content += "<h2>" + title + ", pace " + std::to_string(request.pace) + "%, " + request.speed +
             " speed</h2>\n";
  content += std::string(
                 "<p>A record is a game that, when its run was verified, beat every game "
                 "before it on the all-time board: ") +
             (timed ? "a faster time" : "a higher score") +
             "; a tie is no record. It stands until the next one comes. <a href=\"" +
             BoardPath(request.board) + "?pace=" + std::to_string(request.pace) +
             "&amp;speed=" + request.speed + "\">The board</a></p>\n";
  if (records.empty()) {
    content += request.offset == 0 ? "<p>No record here yet.</p>\n" : "<p>No more records.</p>\n";
  } else {
    const std::string caption = "Records " + std::to_string(request.offset + 1) + " to " +
                                std::to_string(request.offset + std::ssize(records)) +
                                ", oldest first";
    const std::string rows = Rows(records, request.offset);
    content += timed ? PageTable("records", caption,
                                 {{"Record", true},
                                  {"Name"},
                                  {"Player"},
                                  {"Time", true},
                                  {"Score", true},
                                  {"Level", true},
                                  {"From"},
                                  {"Until"},
                                  {"Version"},
                                  {"Replay"}},
                                 rows)
                     : PageTable("records", caption,
                                 {{"Record", true},
                                  {"Name"},
                                  {"Player"},
                                  {"Score", true},
                                  {"Level", true},
                                  {"From"},
                                  {"Until"},
                                  {"Version"},
                                  {"Replay"}},
                                 rows);
  }
  content += Paging(request, later);
  return Page(title, content);
}

}  // namespace zizuvu
