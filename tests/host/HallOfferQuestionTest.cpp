#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <string>

#include "host/sdl/HallOffer.h"

namespace zizuvu {
namespace {

// The question names who the game goes under, and fits on the host line's
// 80 columns even with the longest name.
TEST(HallOfferQuestion, NamesThePlayerOrSaysTheGameGoesAnonymous) {
  EXPECT_EQ(OfferQuestion("Ada", false), "Hall of fame: send as Ada? Y sends, other keys skip");
  EXPECT_EQ(OfferQuestion("Ada", true), "Hall of fame: send as Ada? Y sends, other keys skip");
  EXPECT_EQ(OfferQuestion("", true),
            "Hall of fame: send under your player key? Y sends, other keys skip");
  EXPECT_EQ(OfferQuestion("", false),
            "Hall of fame: send anonymously? Y sends; player-name in zizuvu.conf names you");
  std::string longest;
  for (int i = 0; i < 32; ++i)
    longest += "\xC3\xA9";  // 32 code points
  for (const std::string& name : {longest, std::string()}) {
    EXPECT_LE(OnHostLine(OfferQuestion(name, false)).size(), 80u) << name;
  }
}

// The host line draws code page 437: a name's other characters show as '?'.
TEST(HallOfferQuestion, ShowsTheNameInCodePage437) {
  EXPECT_EQ(OnHostLine("Ada"), "Ada");
  EXPECT_EQ(OnHostLine("\xC3\xA9t\xC3\xA9"), "\x82t\x82");
  EXPECT_EQ(OnHostLine("\xE6\x97\xA5!"), "?!");
  EXPECT_EQ(OnHostLine("a\xFF"
                       "b"),
            "a?b");
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
