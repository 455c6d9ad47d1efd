#pragma once

#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace zizuvu {

// The proxies whose word on a client's address is taken: addresses and
// ranges (192.0.2.0/24, 2001:db8::/32).
class TrustedProxies {
 public:
  // Adds an address or range; false when `text` is neither.
  bool Add(std::string_view text);
  bool Trusts(const boost::asio::ip::address& address) const;
  bool Empty() const { return ranges_.empty(); }

 private:
  struct Range {
    boost::asio::ip::address_v6::bytes_type bytes;  // IPv4 as mapped into IPv6
    unsigned prefix;                                // of the 128 bits
  };
  std::vector<Range> ranges_;
};

// `address` with an IPv4 address mapped into IPv6 given as IPv4, as a
// dual-stack socket shows it.
boost::asio::ip::address Unmapped(const boost::asio::ip::address& address);

}  // namespace zizuvu
