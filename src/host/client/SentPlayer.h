#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zizuvu {

// Who a submission goes under, as the client claims it: the player's chosen
// name and their key, each "" when there is none. Neither goes into the
// recording.
struct SentPlayer {
  std::string name;
  std::string key;
};

// `text` percent-encoded as a URL component, byte by byte, as the browser's
// encodeURIComponent does: letters, digits and -_.!~*'() stay, every other
// byte becomes %XX.
std::string PercentEncoded(std::string_view text);

// The request's header lines for `player`: "Zizuvu-Player-Name: ..." with
// the name percent-encoded, so that the header stays ASCII, and
// "Zizuvu-Player-Key: ...", those it has.
std::vector<std::string> PlayerHeaderLines(const SentPlayer& player);

}  // namespace zizuvu
