#include "host/hall/PageFrame.h"

#include "host/service/HtmlEscape.h"

namespace zizuvu {

namespace {

// The game's sixteen-colour EGA palette on black, in the font of a DOS screen.
constexpr std::string_view kStyle = R"(
body{background:#000;color:#aaa;font:16px/1.4 "DejaVu Sans Mono","Liberation Mono",monospace;
margin:0 auto;max-width:60em;padding:1em}
h1{color:#ff5;font-size:1.6em;margin:.2em 0;letter-spacing:.3em}
h1 a{color:#ff5;text-decoration:none}h1 span{color:#5ff}
h2{color:#fff;font-size:1.1em}
a{color:#5ff}a:visited{color:#f5f}a:hover,a:focus{color:#fff;background:#00a}
nav{margin:.6em 0}nav a,nav b{margin-right:1em}nav b{color:#000;background:#aaa;padding:0 .3em}
.skip{position:absolute;left:-100em}.skip:focus{left:1em;top:.5em}
.scroll{overflow-x:auto;margin:.5em 0}
table{border-collapse:collapse;width:100%}
caption{text-align:left;padding:.2em 0}
th{text-align:left;padding:.1em .5em}thead th{color:#000;background:#0aa}
td{padding:.1em .5em;border-bottom:1px solid #00a}
tbody th{color:#5f5;font-weight:normal;border-bottom:1px solid #00a}
tbody tr:nth-child(even){background:#000055}
.n{text-align:right;white-space:nowrap}td.n{color:#5f5}td.name{color:#fff}td.none{color:#aaa}
.date,td.links{white-space:nowrap}
.note{border:1px solid #a50;color:#ff5;padding:.5em;margin-top:1.5em}
.digest{word-break:break-all;color:#5f5}
input{background:#000;color:#ff5;border:1px solid #0aa;font:inherit;width:4em}
input.wide{width:20em;max-width:90%}
button{background:#0aa;color:#000;border:0;font:inherit}
)";

constexpr std::string_view kNote =
    "A replay proves that these keys produce this score in this game; it cannot prove that a "
    "person pressed them. Every run can be watched.";

}  // namespace

const std::string_view kDeclaredPace =
    "The pace is the one the player declared: a replay shows which keys came when in game time, "
    "not how fast the game ran for the player.";

std::string Page(std::string_view title, std::string_view content) {
  std::string page;
  page.reserve(4096 + content.size());
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>";
  page += EscapeHtml(title);
  page +=
      " - ZIZUVU hall of fame</title><link rel=\"alternate\" type=\"application/atom+xml\" "
      "href=\"/feed.atom\" title=\"ZIZUVU hall of fame: new records\"><style>";
  page += kStyle;
  page +=
      "</style></head><body>\n<a class=\"skip\" href=\"#main\">Skip to the content</a>\n"
      "<header><h1><a href=\"/\">ZIZUVU</a> <span>hall of fame</span></h1>\n"
      "<nav aria-label=\"Site\"><a href=\"/\">The board</a><a href=\"/players\">Players</a>"
      "<a href=\"/play/\">Play ZIZUVU in the browser</a></nav></header>\n<main id=\"main\">\n";
  page += content;
  page +=
      "</main>\n<footer><p><a href=\"/feed.atom\" type=\"application/atom+xml\">New records, as "
      "an Atom feed</a></p>\n<p class=\"note\">";
  page += kNote;
  page += "</p></footer>\n</body></html>\n";
  return page;
}

std::string WatchLink(long long run) {
  return "/play/?replay=/runs/" + std::to_string(run) + ".keys";
}

}  // namespace zizuvu
