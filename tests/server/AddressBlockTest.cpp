#include "host/service/AddressBlock.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(AddressBlock, IsTheIpv4AddressOrTheIpv6Slash64) {
  const struct {
    const char* address;
    const char* block;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressBlock(std::string_view(c.address)), c.block) << c.address;
}

}  // namespace
}  // namespace zizuvu
