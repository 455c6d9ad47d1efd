#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The most characters (Unicode code points) a player's name holds.
inline constexpr std::size_t kMostPlayerNameCharacters = 32;

// `text` as a player's name: spaces trimmed from both ends, then 1 to 32
// code points of valid UTF-8 with no control character (C0, DEL, C1) and
// no line or paragraph separator. None when it is no such name.
std::optional<std::string> PlayerName(std::string_view text);

// The name a Zizuvu-Player-Name header carries, percent-encoded as in a
// URL's component ('+' is itself); none when it carries no such name.
std::optional<std::string> HeaderPlayerName(std::string_view header);

// Whether `text` is a player's key: 64 lower-case hexadecimal digits.
bool IsPlayerKey(std::string_view text);

}  // namespace zizuvu
