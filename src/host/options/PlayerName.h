#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The most code points a player name has, as a hall of fame takes it.
inline constexpr std::size_t kMostPlayerNameCodePoints = 32;

// What a good player name is, as a message about a bad one says.
inline constexpr std::string_view kPlayerNameWanted =
    "1 to 32 characters of UTF-8, none of them a control character";

// The name a player chose for a hall of fame to show their games under,
// apart from the name typed at the game's own name entry: `text` with the
// spaces at both ends trimmed, when that is 1..32 code points of valid UTF-8
// with no control character (C0, DEL, C1) and no line or paragraph
// separator; otherwise none.
std::optional<std::string> ParsePlayerName(std::string_view text);

// Whether `text` is a player key, the secret a hall of fame gives a player
// to tie their later games to them: 64 lower-case hexadecimal digits (256
// random bits).
bool IsPlayerKey(std::string_view text);

}  // namespace zizuvu
