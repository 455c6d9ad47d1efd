#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/SqlConnection.h"
#include "host/store/Store.h"

namespace zizuvu {

// A player's name as it is searched: its ASCII letters in lower case.
std::string SearchName(std::string_view name);

// The player a submission claims (see PlayerClaim), made or renamed as it
// says, in the transaction that stores its run; none for an anonymous run.
std::optional<std::int64_t> ClaimPlayer(SqlConnection& connection, const PlayerClaim& claim,
                                        std::int64_t now);

// Run `run`, stored before, becomes the player's when it had none.
void GiveRunPlayer(SqlConnection& connection, std::int64_t run, std::int64_t player);

// The player of a row's two columns, id and name; none when NULL.
std::optional<PlayerRef> PlayerOf(const std::optional<std::string>& id,
                                  const std::optional<std::string>& name);

std::optional<StoredPlayer> ReadPlayer(SqlConnection& connection, std::int64_t id);
std::optional<PlayerRef> ReadPlayerByKey(SqlConnection& connection, const std::string& keyHash);
bool Rename(SqlConnection& connection, std::int64_t id, const std::string& name);
std::vector<PlayerRun> ReadPlayerRuns(SqlConnection& connection, std::int64_t id, int offset,
                                      int limit, bool withHidden);
std::vector<PersonalBest> ReadPersonalBests(SqlConnection& connection, std::int64_t id);
std::vector<PlayerRef> SearchPlayers(SqlConnection& connection, const std::string& text, int offset,
                                     int limit);

}  // namespace zizuvu
