#include "host/service/HtmlEscape.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(EscapeHtml, WritesEveryMarkupCharacterAsAReference) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"ALICE", "ALICE"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b", "a&amp;b"},
      {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
      {"&amp;", "&amp;amp;"},
      {"\xe2\x86\x90 \x01", "\xe2\x86\x90 \x01"},  // other bytes pass as they are
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace zizuvu
