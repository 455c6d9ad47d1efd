#include "host/replay/RunIdentity.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "base/Hex.h"
#include "host/recording/RecordingIdentity.h"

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

}  // namespace

RunIdentity RunIdentityOf(std::string_view recording, const std::vector<EndedGame>& games) {
  const IdentityText identity = IdentityTextOf(recording, games);
  const std::string_view text = identity.text;
  RunIdentity ids;
  ids.games.resize(games.size());
  Sha256 sha;
  std::size_t hashed = 0;
  for (const IdentityText::GameEnd& end : identity.gameEnds) {
    sha.Add(text.substr(hashed, end.offset - hashed));
    hashed = end.offset;
    ids.games[end.game] = sha.Hex();
  }
  sha.Add(text.substr(hashed));
  ids.run = sha.Hex();
  return ids;
}

}  // namespace zizuvu
