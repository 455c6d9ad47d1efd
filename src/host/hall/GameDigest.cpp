/*
 * Cuts a recording just before the first timed line later than the game's end, hashes what is left
 * with SHA-256 and spells the hash in hex.
 */
#include "host/hall/GameDigest.h"

#include <openssl/evp.h>

#include <array>
#include <charconv>

#include "host/shared/RecordingChecks.h"

namespace zizuvu {

namespace {

// Where the first "at T" line with T past `endUs` begins; the text's end
// when there is none.
std::size_t FirstLinePast(std::string_view recording, std::uint64_t endUs) {
  constexpr std::string_view kAt = "at ";
  std::size_t line = 0;
  while (line < recording.size()) {
    std::size_t next = recording.find('\n', line);
    next = next == std::string_view::npos ? recording.size() : next + 1;
    const std::string_view text = recording.substr(line, next - line);
    if (text.starts_with(kAt)) {
      std::uint64_t t_us = 0;
      const auto [end, error] =
          std::from_chars(text.data() + kAt.size(), text.data() + text.size(), t_us);
      // The end itself still belongs to the game: with endUs 500, "at 500" is kept and "at 501"
      // starts the cut. A number that cannot be read or does not fit 64 bits never cuts, so its
      // line stays in the hash.
      if (error == std::errc{} && t_us > endUs) return line;
    }
    line = next;
  }
  return recording.size();
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

std::string GameDigest(std::string_view recording, std::uint64_t endUs) {
  return Sha256Hex(recording.substr(0, FirstLinePast(recording, endUs)));
}

}  // namespace zizuvu
