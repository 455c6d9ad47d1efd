#include "host/service/AddressBlock.h"

#include <algorithm>

namespace zizuvu {

namespace net = boost::asio;

std::string AddressBlock(const net::ip::address& address) {
  if (address.is_v4()) return address.to_string();
  const net::ip::address_v6 v6 = address.to_v6();
  if (v6.is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, v6).to_string();
  net::ip::address_v6::bytes_type bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return net::ip::address_v6(bytes).to_string() + "/64";
}

std::string AddressBlock(std::string_view address) {
  boost::system::error_code bad;
  const net::ip::address parsed = net::ip::make_address(std::string(address), bad);
  return bad ? std::string(address) : AddressBlock(parsed);
}

}  // namespace zizuvu
