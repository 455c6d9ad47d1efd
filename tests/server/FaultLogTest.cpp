#include "host/service/FaultLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zizuvu {
namespace {

TEST(ServerFaultLog, KeepsTheFirstLineOfTheMessageInPrintableAsciiCutShort) {
  const std::string prefix = "zizuvu-server: internal error storing: ";
  const struct {
    std::string message;
    std::string shown;
  } cases[] = {
      {"disk on fire", "disk on fire"},
      {"ERROR: bad byte\nDETAIL: the recording's text", "ERROR: bad byte"},
      {"a\rb\tc\x1b[2Jd\xff\x7f", "a?b?c?[2Jd??"},
      {std::string(300, 'x'), std::string(200, 'x') + "..."},
  };
  for (const auto& c : cases) {
    const auto fault = std::make_exception_ptr(std::runtime_error(c.message));
    EXPECT_EQ(FaultLogLine("storing", fault), prefix + c.shown + "\n") << c.message;
  }
  EXPECT_EQ(FaultLogLine("storing", std::make_exception_ptr(42)),
            prefix + "an exception of unknown type\n");
}

}  // namespace
}  // namespace zizuvu
