#include "host/hall/SubmittingPlayer.h"

#include "host/hall/PlayerKey.h"
#include "host/hall/PlayerNameHeader.h"
#include "host/options/PlayerName.h"

namespace zizuvu {

Reply PlayerNameRefused(unsigned status) {
  return ErrorReply(status, "player-name",
                    "a player's name is 1 to 32 characters of UTF-8, percent-encoded, with no "
                    "control characters");
}

Reply PlayerKeyRefused(unsigned status) {
  return ErrorReply(status, "player-key",
                    status == 403 ? "that is not this player's key"
                                  : "a player's key is 64 lower-case hexadecimal digits");
}

std::variant<SubmittingPlayer, Reply> ReadSubmittingPlayer(
    const std::optional<std::string>& nameHeader, const std::optional<std::string>& keyHeader) {
  std::optional<std::string> name;
  if (nameHeader) {
    name = HeaderPlayerName(*nameHeader);
    if (!name) return PlayerNameRefused();
  }
  if (keyHeader && !IsPlayerKey(*keyHeader)) return PlayerKeyRefused();
  SubmittingPlayer player;
  if (keyHeader) {
    player.claim = PlayerClaim{.keyHash = KeyHash(*keyHeader), .name = name};
  } else if (name) {
    player.madeKey = NewPlayerKey();
    player.claim = PlayerClaim{.keyHash = KeyHash(*player.madeKey), .name = name};
  }
  return player;
}

}  // namespace zizuvu
