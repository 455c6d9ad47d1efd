#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/service/Reply.h"
#include "host/store/Store.h"

namespace zizuvu {

// A change only a player's key allows: a rename of the player, or one of
// their runs hidden, shown again or deleted; asked of the API (JSON) or by
// a page's form (answered with pages and a 303 to the player's page).
struct OwnerChange {
  enum class What { Rename, Hide, Show, Delete };
  What what = What::Rename;
  std::int64_t id = 0;  // the player's, or the run's
  bool form = false;
  std::string name = {};                              // for a rename, checked
  std::optional<std::string> keyHash = std::nullopt;  // of the key sent, if it was one
};

// The most a request that changes a player or a run may send.
inline constexpr std::size_t kMostOwnerChangeBytes = 4096;

// The change a request asks: PATCH /api/v1/players/ID {"name"}, PATCH
// /api/v1/runs/ID {"hidden"}, DELETE /api/v1/runs/ID (each with the key in
// Zizuvu-Player-Key), or a form's POST /players/ID/name, /runs/ID/hide,
// /runs/ID/show or /runs/ID/delete (the key in its field `key`). None when
// the request is none of these; the refusal when it cannot be one. The key
// itself goes no further than its hash.
std::optional<std::variant<OwnerChange, Reply>> ReadOwnerChange(
    std::string_view method, std::string_view path, std::string_view body,
    const std::optional<std::string>& playerKey);

// Makes the change when the key is the owner's, and answers: 404 for no
// such player or run, 403 for a key that is not theirs (a run of no player
// has no owner).
Reply MakeOwnerChange(Store& store, const OwnerChange& change);

// The page or answer a form's or the API's refusal of a change gives.
Reply RefusedChange(const OwnerChange& change, Reply refusal);

// Pages of a player or run not there.
Reply NoSuchPlayerReply(bool page);
Reply NoSuchRunReply(bool page);

}  // namespace zizuvu
