/*
 * Checks that a request becomes exactly one log line with its fields apart, whatever bytes the
 * client sent.
 */
#include "host/server/RequestLog.h"

#include <gtest/gtest.h>

#include <string>

namespace zizuvu {
namespace {

TEST(RequestLogLine, NamesTheRequestItsStatusTimeAndClient) {
  // 1.25 is exact in binary, so rounding to one decimal is a tie and goes to the even digit, 1.2.
  EXPECT_EQ(RequestLogLine("GET", "/api/v1/board?limit=5", 200, 1.25, "127.0.0.1"),
            "GET /api/v1/board?limit=5 200 1.2ms 127.0.0.1");
}

TEST(RequestLogLine, LetsNoClientBytesBreakOrForgeALine) {
  const std::string line =
      RequestLogLine("GET", "/x\r\nPOST /fake 201 0.0ms 1.2.3.4\x1b[31m\xff", 404, 0, "::1");
  // Spaces are escaped too, so a target cannot add fields.
  EXPECT_EQ(line, "GET /x%0D%0APOST%20/fake%20201%200.0ms%201.2.3.4%1B[31m%FF 404 0.0ms ::1");
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(RequestLogLine, CutsALongTarget) {
  const std::string line = RequestLogLine("GET", "/" + std::string(5000, 'a'), 404, 0, "::1");
  EXPECT_LT(line.size(), 260u);
  EXPECT_NE(line.find("... 404"), std::string::npos);
}

}  // namespace
}  // namespace zizuvu
