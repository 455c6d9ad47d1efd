#include "host/hall/PublicAddress.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(PublicAddress, TakesHttpAddressesWithoutTheirLastSlashAndRefusesTheRest) {
  const struct {
    const char* url;
    const char* address;  // null: refused
  } cases[] = {
      {"https://hall.example", "https://hall.example"},
      {"https://hall.example/", "https://hall.example"},
      {"http://127.0.0.1:8080/zizuvu/", "http://127.0.0.1:8080/zizuvu"},
      {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
      {"ftp://hall.example", nullptr},
      {"hall.example", nullptr},
      {"https://", nullptr},
      {"https://hall.example:0", nullptr},
      {"https://hall.example:99999", nullptr},
      {"https://hall example", nullptr},
      {"https://hall.example/?q=1", nullptr},
      {"https://hall.example/\"><script>", nullptr},
      {"https://user@hall.example", nullptr},
      {"https://hall.\xC3\xA9xample", nullptr},
  };
  for (const auto& c : cases) {
    const auto address = PublicAddressOf(c.url);
    if (c.address)
      EXPECT_EQ(address, c.address) << c.url;
    else
      EXPECT_FALSE(address) << c.url;
  }
  EXPECT_FALSE(PublicAddressOf("https://" + std::string(200, 'a')));
}

TEST(PublicAddress, AHostHeaderNamesTheHallOnlyWhenItIsAHost) {
  const struct {
    const char* host;
    const char* address;
  } cases[] = {
      {"Hall.Example:8080", "http://hall.example:8080"},
      {"127.0.0.1", "http://127.0.0.1"},
      {"[::1]:8080", "http://[::1]:8080"},
      {"", "http://localhost"},
      {"evil.example/\"><x", "http://localhost"},
      {"hall.example:", "http://localhost"},
      {"hall.example:80:80", "http://localhost"},
      {"[::1", "http://localhost"},
      {"[]", "http://localhost"},
      {"user@hall.example", "http://localhost"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressOfHost(c.host), c.address) << c.host;
}

}  // namespace
}  // namespace zizuvu
