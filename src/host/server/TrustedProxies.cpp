#include "host/server/TrustedProxies.h"

#include <string>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace net = boost::asio;

namespace {

net::ip::address_v6::bytes_type MappedBytes(const net::ip::address& address) {
  const net::ip::address plain = Unmapped(address);
  if (plain.is_v6()) return plain.to_v6().to_bytes();
  return net::ip::make_address_v6(net::ip::v4_mapped, plain.to_v4()).to_bytes();
}

bool SamePrefix(const net::ip::address_v6::bytes_type& a, const net::ip::address_v6::bytes_type& b,
                unsigned prefix) {
  for (unsigned i = 0; i < 16 && prefix > 0; ++i) {
    const unsigned bits = std::min(prefix, 8u);
    const auto mask = static_cast<unsigned char>(0xff00u >> bits);
    if ((a[i] & mask) != (b[i] & mask)) return false;
    prefix -= bits;
  }
  return true;
}

}  // namespace

net::ip::address Unmapped(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address;
}

bool TrustedProxies::Add(std::string_view text) {
  const auto slash = text.find('/');
  boost::system::error_code bad;
  const net::ip::address address = net::ip::make_address(std::string(text.substr(0, slash)), bad);
  if (bad) return false;
  const bool v4 = Unmapped(address).is_v4();
  unsigned prefix = v4 ? 32 : 128;
  if (slash != std::string_view::npos) {
    const auto bits = ParseWholeNumber<unsigned>(text.substr(slash + 1), 0, prefix);
    if (!bits) return false;
    prefix = *bits;
  }
  ranges_.push_back({MappedBytes(address), v4 ? 96 + prefix : prefix});
  return true;
}

bool TrustedProxies::Trusts(const net::ip::address& address) const {
  const auto bytes = MappedBytes(address);
  for (const Range& range : ranges_)
    if (SamePrefix(bytes, range.bytes, range.prefix)) return true;
  return false;
}

}  // namespace zizuvu
