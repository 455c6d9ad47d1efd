#pragma once

#include <map>
#include <optional>
#include <string>

namespace zizuvu {

// The most players a search answers at once, and the most bytes of the
// text it looks for.
inline constexpr int kMostPlayersFound = 50;
inline constexpr std::size_t kMostSearchBytes = 128;

// Which part of a list a query asks for: `limit` 1..100 (default 20) and
// `offset` 0..100000, each optional; none for a bad value.
struct ListPart {
  int offset = 0;
  int limit = 20;
};
std::optional<ListPart> ReadListPart(const std::map<std::string, std::string>& query);

}  // namespace zizuvu
