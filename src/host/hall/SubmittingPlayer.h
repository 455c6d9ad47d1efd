#pragma once

#include <optional>
#include <string>
#include <variant>

#include "host/service/Reply.h"
#include "host/store/Store.h"

namespace zizuvu {

// Who a submission says sent it, from its Zizuvu-Player-Name and
// Zizuvu-Player-Key headers: the claim to store the run with (none for an
// anonymous run), and the key made for a name sent without one, which the
// answer gives the player once.
struct SubmittingPlayer {
  std::optional<PlayerClaim> claim;
  std::optional<std::string> madeKey;
};

// The player the headers name (each none when not sent), or the 400 that
// refuses the whole submission for a bad name or key.
std::variant<SubmittingPlayer, Reply> ReadSubmittingPlayer(
    const std::optional<std::string>& nameHeader, const std::optional<std::string>& keyHeader);

// {"error": "player-name" or "player-key", "message": ...}
Reply PlayerNameRefused(unsigned status = 400);
Reply PlayerKeyRefused(unsigned status = 400);

}  // namespace zizuvu
