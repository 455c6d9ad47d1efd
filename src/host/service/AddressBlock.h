#pragma once

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>

namespace zizuvu {

// What the limits on one client are kept for: an IPv4 address, or the /64
// an IPv6 address is in (one home or host is given a whole /64, so each of
// its addresses is the same client). An IPv4 address mapped into IPv6 is
// the IPv4 address.
std::string AddressBlock(const boost::asio::ip::address& address);

// The same for an address as text; text that is no address is its own key.
std::string AddressBlock(std::string_view address);

}  // namespace zizuvu
