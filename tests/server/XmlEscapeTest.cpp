#include "host/service/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace zizuvu {
namespace {

constexpr const char* kReplaced = "\xEF\xBF\xBD";

TEST(EscapeXml, WritesMarkupAsReferencesAndWhatXmlForbidsAsTheReplacement) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"ALICE", "ALICE"},
      {"<b>&\"'</b>", "&lt;b&gt;&amp;&quot;&apos;&lt;/b&gt;"},
      {"]]>", "]]&gt;"},
      {"&amp;", "&amp;amp;"},
      {"a\tb\nc\rd", "a\tb\nc&#13;d"},
      {std::string("a\0b", 3), std::string("a") + kReplaced + "b"},
      {"\x1b[31m", std::string(kReplaced) + "[31m"},
      {"\x01\x1f\x7f", std::string(kReplaced) + kReplaced + "\x7f"},
      // Valid UTF-8 passes: the glyph the game shows for Esc, an accent, an emoji.
      {"\xe2\x86\x90 \xc3\xa9 \xf0\x9f\x8e\xae", "\xe2\x86\x90 \xc3\xa9 \xf0\x9f\x8e\xae"},
      // XML forbids U+FFFE and U+FFFF; U+FFFD itself is kept.
      {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", std::string(kReplaced) + kReplaced + kReplaced},
      // Bytes that are not UTF-8: each is replaced on its own.
      {"\xff", kReplaced},
      {"a\xc3", std::string("a") + kReplaced},                           // cut short
      {"\xc3(", std::string(kReplaced) + "("},                           // no continuation
      {"\xc0\xaf", std::string(kReplaced) + kReplaced},                  // overlong '/'
      {"\xe0\x80\xaf", std::string(kReplaced) + kReplaced + kReplaced},  // overlong '/'
      {"\xed\xa0\x80", std::string(kReplaced) + kReplaced + kReplaced},  // a surrogate
      {"\xf4\x90\x80\x80", std::string(kReplaced) + kReplaced + kReplaced + kReplaced},
      {"\x80", kReplaced},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeXml(c.text), c.escaped) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace zizuvu
