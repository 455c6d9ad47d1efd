#include "host/hall/PlayerNameHeader.h"

#include "host/options/PlayerName.h"
#include "host/service/QueryString.h"

namespace zizuvu {

namespace {

// A header longer than this holds no name of 32 characters, even one
// percent-encoded in four bytes each with spaces around it.
constexpr std::size_t kMostHeaderBytes = 1024;

}  // namespace

std::optional<std::string> HeaderPlayerName(std::string_view header) {
  if (header.size() > kMostHeaderBytes) return std::nullopt;
  return ParsePlayerName(PercentDecode(header, false));
}

}  // namespace zizuvu
