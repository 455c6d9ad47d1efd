#include "host/replay/GameDigest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "host/recording/RecordingChecks.h"

namespace zizuvu {

namespace {

// A SHA-256 that can be read part way and go on.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 is not available");
  }

  void Add(std::string_view bytes) { EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()); }

  // The digest of what was added so far; this one can go on.
  std::string Hex() const {
    Sha256 copy(*this);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy.context_.get(), digest.data(), &length);
    return zizuvu::Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
  }

 private:
  Sha256(const Sha256& other) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!context_ || EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()) != 1)
      throw std::runtime_error("SHA-256 cannot be copied");
  }

  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// Reads a recording's lines in order, telling where the first "at T" line
// with T past a time begins; the times asked for must not go down.
class AtLines {
 public:
  explicit AtLines(std::string_view text) : text_(text) {}

  std::size_t FirstPast(std::uint64_t t_us) {
    constexpr std::string_view kAt = "at ";
    while (line_ < text_.size()) {
      std::size_t next = text_.find('\n', line_);
      next = next == std::string_view::npos ? text_.size() : next + 1;
      const std::string_view line = text_.substr(line_, next - line_);
      if (line.starts_with(kAt)) {
        std::uint64_t at_us = 0;
        const auto [end, error] =
            std::from_chars(line.data() + kAt.size(), line.data() + line.size(), at_us);
        if (error == std::errc{} && at_us > t_us) return line_;
      }
      line_ = next;
    }
    return text_.size();
  }

 private:
  std::string_view text_;
  std::size_t line_ = 0;
};

// The text with the keys of consecutive "key" lines on one line: keys typed
// at the same time go into the keyboard the same, however they were split.
std::string JoinKeyLines(std::string_view text) {
  constexpr std::string_view kKey = "key ";
  std::string joined;
  joined.reserve(text.size());
  bool afterKeys = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool keys = line.starts_with(kKey);
    if (keys && afterKeys) {
      joined.back() = ' ';
      joined += line.substr(kKey.size());
    } else {
      joined += line;
    }
    joined += '\n';
    afterKeys = keys;
  }
  return joined;
}

}  // namespace

ReplayDigests DigestsOf(std::string_view recording, const std::vector<EndedGame>& games) {
  const std::string joined = JoinKeyLines(recording);
  const std::string_view replayed = joined;
  std::vector<std::size_t> byEnd(games.size());
  std::iota(byEnd.begin(), byEnd.end(), std::size_t{0});
  std::stable_sort(byEnd.begin(), byEnd.end(),
                   [&](std::size_t a, std::size_t b) { return games[a].endUs < games[b].endUs; });
  ReplayDigests digests;
  digests.games.resize(games.size());
  Sha256 sha;
  AtLines lines(replayed);
  std::size_t hashed = 0;
  for (const std::size_t index : byEnd) {
    const std::uint64_t end_us = games[index].endUs;
    const std::size_t cut = lines.FirstPast(end_us);
    sha.Add(replayed.substr(hashed, cut - hashed));
    hashed = cut;
    digests.games[index] = sha.Hex();
  }
  sha.Add(replayed.substr(hashed));
  digests.run = sha.Hex();
  return digests;
}

}  // namespace zizuvu
