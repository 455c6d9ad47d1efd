#include "host/hall/PlayerKey.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "base/Hex.h"

namespace zizuvu {

std::string NewPlayerKey() {
  std::array<char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("the kernel's random source failed");
    filled += static_cast<std::size_t>(got);
  }
  return Hex(std::string_view(bytes.data(), bytes.size()));
}

std::string KeyHash(std::string_view key) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(key.data(), key.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
  return Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

}  // namespace zizuvu
