#pragma once

#include <string>
#include <vector>

#include "host/store/Store.h"

namespace zizuvu {

// A page of the player's runs, `limit` of them from `offset` on (`more`:
// older ones follow), their best on each board, and the form that renames
// them with their key.
std::string PlayerPage(const PlayerRef& player, const std::vector<PlayerRun>& runs, int offset,
                       int limit, bool more, const std::vector<PersonalBest>& bests);

// /players?name=: the search form and the players found, `limit` from
// `offset` on (`more`: others follow).
std::string PlayersPage(const std::string& text, const std::vector<PlayerRef>& found, int offset,
                        int limit, bool more);

// The page a form that changes a player or a run answers when it is refused.
std::string ChangeRefusedPage(const std::string& why);

}  // namespace zizuvu
