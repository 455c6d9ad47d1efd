#include "host/service/AcceptEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace zizuvu {
namespace {

TEST(ChooseCoding, TakesTheHighestQValueBrotliFirstAndIdentityWhenNothingElseWill) {
  const OfferedCodings both{.brotli = true, .gzip = true};
  const OfferedCodings gzipOnly{.brotli = false, .gzip = true};
  const struct {
    std::string header;
    OfferedCodings offered;
    Coding chosen;
  } cases[] = {
      {"", both, Coding::Identity},
      {"gzip, br", both, Coding::Brotli},
      {"gzip, deflate, br, zstd", both, Coding::Brotli},
      {"gzip, br", gzipOnly, Coding::Gzip},
      {"GZIP", both, Coding::Gzip},
      {"br;q=0", both, Coding::Identity},
      {"br;q=0, gzip", both, Coding::Gzip},
      {"br;q=0.5, gzip;q=0.8", both, Coding::Gzip},
      {"br;q=0.8, gzip;q=0.5", both, Coding::Brotli},
      {"br ; q=0.8 , gzip;Q=0.5", both, Coding::Brotli},
      {"gzip;q=0.5", both, Coding::Gzip},  // identity not named comes after it
      {"identity, gzip;q=0.5", both, Coding::Identity},
      {"*", both, Coding::Brotli},
      {"*", {}, Coding::Identity},
      {"*;q=0", both, Coding::Identity},  // nothing acceptable: identity all the same
      {"*;q=0, gzip", both, Coding::Gzip},
      {"identity;q=0", both, Coding::Identity},
      {"identity;q=0, gzip", both, Coding::Gzip},
      {"deflate", both, Coding::Identity},
      // What cannot be read counts for nothing.
      {"br;q=2", both, Coding::Identity},
      {"br;q=0.5000", both, Coding::Identity},
      {"br;q=x, gzip", both, Coding::Gzip},
      {"br;level=3", both, Coding::Identity},
      {";;;,,,;q=1", both, Coding::Identity},
      {"\x01\xff garbage", both, Coding::Identity},
      {"gzipx, xbr, brr", both, Coding::Identity},
      {std::string(10000, ','), both, Coding::Identity},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseCoding(c.header, c.offered), c.chosen) << '"' << c.header << '"';
}

TEST(CodingName, IsTheHeadersNameAndNoneForIdentity) {
  EXPECT_EQ(CodingName(Coding::Brotli), "br");
  EXPECT_EQ(CodingName(Coding::Gzip), "gzip");
  EXPECT_EQ(CodingName(Coding::Identity), "");
}

}  // namespace
}  // namespace zizuvu
