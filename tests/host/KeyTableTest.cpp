#include "host/keys/KeyTable.h"

#include <gtest/gtest.h>

#include <optional>

namespace zizuvu {
namespace {

// The table both the window and the page use, by USB HID usage. (The window's
// own test goes through SDL's scancodes, which are these numbers.)
TEST(KeyTable, TheKeypadStandsForTheGreyKeysWithoutNumLock) {
  struct Case {
    int usage;
    std::uint8_t scanCode;
  };
  // Keypad 1..9, 0 and the point, as the page's Numpad1..Numpad9, Numpad0, NumpadDecimal.
  const Case cases[] = {{89, 79}, {90, 80}, {91, 81}, {92, 75}, {94, 77},
                        {95, 71}, {96, 72}, {97, 73}, {98, 82}, {99, 83}};
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromUsage(c.usage, {}), Key::Extended(c.scanCode)) << c.usage;
    EXPECT_EQ(KeyFromUsage(c.usage, {.numLock = true}), std::nullopt) << c.usage;
  }
  EXPECT_EQ(KeyFromUsage(93, {}), std::nullopt) << "keypad 5 has no code";
}

TEST(KeyTable, CtrlWithAltTypesNoControlCharacter) {
  EXPECT_EQ(KeyFromUsage(usage::kA + 19, {.ctrl = true}), Key::Char(20));  // Ctrl+T
  EXPECT_EQ(KeyFromUsage(usage::kA + 19, {.ctrl = true, .alt = true}), std::nullopt);
  EXPECT_EQ(KeyFromUsage(0, {.ctrl = true}), std::nullopt) << "a key without a usage";
}

TEST(KeyTable, TypedCharactersBecomeCodePage437) {
  struct Case {
    char32_t codePoint;
    std::optional<std::uint8_t> expected;
  };
  const Case cases[] = {{U'a', 'a'},
                        {U' ', ' '},
                        {U'~', '~'},
                        {U'\u00E9', 130},
                        {U'\u2588', 219},
                        {U'\u00A0', 255},
                        {U'\n', std::nullopt},
                        {U'\u007F', std::nullopt},
                        {U'\U0001F600', std::nullopt},
                        {U'\u20AC', std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437FromCodePoint(c.codePoint), c.expected) << static_cast<int>(c.codePoint);
  }
}

}  // namespace
}  // namespace zizuvu
