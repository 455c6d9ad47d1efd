#include "host/hall/PlayerRequest.h"

#include "base/ParseNumber.h"

namespace zizuvu {

std::optional<ListPart> ReadListPart(const std::map<std::string, std::string>& query) {
  ListPart part;
  if (const auto found = query.find("offset"); found != query.end()) {
    const std::optional<int> offset = ParseWholeNumber(found->second, 0, 100000);
    if (!offset) return std::nullopt;
    part.offset = *offset;
  }
  if (const auto found = query.find("limit"); found != query.end()) {
    const std::optional<int> limit = ParseWholeNumber(found->second, 1, 100);
    if (!limit) return std::nullopt;
    part.limit = *limit;
  }
  return part;
}

}  // namespace zizuvu
