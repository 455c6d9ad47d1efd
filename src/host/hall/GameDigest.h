#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zizuvu {

// SHA-256 of `bytes`, in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// A game's digest: the SHA-256 of the recording up to the first "at" line
// past `endUs`. Whatever a recording holds after a game cannot change it, so
// the same game inside a longer recording of the same session has the same
// digest.
std::string GameDigest(std::string_view recording, std::uint64_t endUs);

}  // namespace zizuvu
