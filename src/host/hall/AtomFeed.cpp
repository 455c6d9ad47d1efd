#include "host/hall/AtomFeed.h"

#include <algorithm>

#include "host/hall/BoardRequest.h"
#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/StoredSpeed.h"
#include "host/service/XmlEscape.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

// `base` as the start of a URI, whatever the bytes it was given: each byte
// a URI may not hold (white space, controls, quotes, angle brackets, bytes
// above ASCII...) percent-encoded, a last slash dropped.
std::string UriBase(std::string_view base) {
  constexpr std::string_view kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char ch : base) {
    if (kAllowed.find(ch) != std::string_view::npos) {
      uri += ch;
    } else {
      const auto byte = static_cast<unsigned char>(ch);
      uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  while (uri.ends_with('/'))
    uri.pop_back();
  return uri;
}

// "score", "clear" or "level-N", as the boards' addresses name them.
std::string BoardName(const Record& record) {
  if (!record.timed) return "score";
  if (*record.timed == kFullClearBoard) return "clear";
  return "level-" + std::to_string(*record.timed);
}

std::string SpeedWord(Speed speed) {
  return std::string(SpeedName(PlayedSpeed(speed)));
}

// "the normal speed score board", "the fast speed level 3 board, pace 80%".
std::string BoardWords(const Record& record) {
  std::string words = "the " + SpeedWord(record.speed) + " speed ";
  if (!record.timed)
    words += "score";
  else if (*record.timed == kFullClearBoard)
    words += "full clear";
  else
    words += "level " + std::to_string(*record.timed);
  words += " board";
  if (record.pace != 100) words += ", pace " + std::to_string(record.pace) + "%";
  return words;
}

// Whom the record is by: the run's player, else the name the game took.
std::string Holder(const Record& record) {
  if (!record.player.empty()) return record.player;
  if (!record.name.empty()) return record.name;
  return "an unnamed player";
}

// What the record is: its score, or its time on a board of times.
std::string Feat(const Record& record) {
  return record.timed ? ClearTime(record.timeUs) : std::to_string(record.score);
}

std::string Summary(const Record& record) {
  std::string summary =
      "Run " + std::to_string(record.run) + ", verified by version " + record.version + ": ";
  if (record.timed)
    summary += (*record.timed == kFullClearBoard
                    ? std::string("all 17 levels cleared in ")
                    : "level " + std::to_string(*record.timed) + " cleared in ") +
               ClearTime(record.timeUs) + ", with a score of " + std::to_string(record.score) + ".";
  else
    summary += "a score of " + std::to_string(record.score) + ", at level " +
               std::to_string(record.level) + ".";
  if (!record.player.empty() && !record.name.empty())
    summary += " The game's own name for it: " + record.name + ".";
  return summary;
}

std::string Entry(const Record& record, const std::string& base) {
  const std::string run = base + "/runs/" + std::to_string(record.run);
  const std::string board = base + BoardPath(BoardName(record)) +
                            "?pace=" + std::to_string(record.pace) +
                            "&speed=" + SpeedWord(record.speed);
  const std::string holder = Holder(record);
  std::string entry = "<entry>\n<id>" +
                      EscapeXml(run + "#record-" + BoardName(record) + "-" +
                                SpeedWord(record.speed) + "-" + std::to_string(record.pace)) +
                      "</id>\n";
  entry +=
      "<title type=\"text\">" +
      EscapeXml("New record on " + BoardWords(record) + ": " + Feat(record) + " by " + holder) +
      "</title>\n";
  entry += "<updated>" + IsoDate(record.since) + "</updated>\n";
  if (!record.player.empty() || !record.name.empty())
    entry += "<author><name>" + EscapeXml(holder) + "</name></author>\n";
  entry += "<link rel=\"alternate\" type=\"text/html\" href=\"" + EscapeXml(run) + "\"/>\n";
  entry += "<link rel=\"related\" type=\"text/html\" href=\"" + EscapeXml(board) + "\"/>\n";
  entry += "<summary type=\"text\">" + EscapeXml(Summary(record)) + "</summary>\n</entry>\n";
  return entry;
}

}  // namespace

std::string AtomFeed(std::span<const Record> records, std::string_view base, std::int64_t now) {
  const std::string root = UriBase(base);
  std::int64_t updated = records.empty() ? now : records.front().since;
  for (const Record& record : records)
    updated = std::max(updated, record.since);

  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  feed += "<id>" + EscapeXml(root + "/feed.atom") + "</id>\n";
  feed += "<title type=\"text\">ZIZUVU hall of fame: new records</title>\n";
  feed +=
      "<subtitle type=\"text\">Games that beat every game before them on their board, as "
      "their replays prove.</subtitle>\n";
  feed += "<updated>" + IsoDate(updated) + "</updated>\n";
  feed += "<link rel=\"self\" type=\"application/atom+xml\" href=\"" +
          EscapeXml(root + "/feed.atom") + "\"/>\n";
  feed += "<link rel=\"alternate\" type=\"text/html\" href=\"" + EscapeXml(root + "/") + "\"/>\n";
  feed += "<author><name>ZIZUVU hall of fame</name></author>\n";
  for (const Record& record : records)
    feed += Entry(record, root);
  feed += "</feed>\n";
  return feed;
}

Reply AtomFeedReply(std::string feed) {
  Reply reply;
  reply.contentType = "application/atom+xml; charset=utf-8";
  reply.body = std::move(feed);
  reply.anyOrigin = true;
  reply.cacheControl = "public, max-age=60";
  return reply;
}

}  // namespace zizuvu
