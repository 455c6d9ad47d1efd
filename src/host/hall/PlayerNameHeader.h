#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The name a Zizuvu-Player-Name header carries, percent-encoded as in a
// URL's component ('+' is itself); none when it carries no such name.
std::optional<std::string> HeaderPlayerName(std::string_view header);

}  // namespace zizuvu
