#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/sdl/KeyMap.h"
#include "platform/Keyboard.h"

namespace zizuvu {
namespace {

TEST(SdlKeyMap, KeysWithoutTextGiveWhatTheKeyboardServiceDelivers) {
  struct Case {
    SDL_Scancode key;
    std::uint16_t modifiers;
    std::optional<Key> expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, 0, Key::Char(13)},
      {SDL_SCANCODE_KP_ENTER, 0, Key::Char(13)},
      {SDL_SCANCODE_ESCAPE, 0, Key::Char(27)},
      {SDL_SCANCODE_BACKSPACE, 0, Key::Char(8)},
      {SDL_SCANCODE_TAB, 0, Key::Char(9)},
      {SDL_SCANCODE_UP, 0, Key::Extended(72)},
      {SDL_SCANCODE_LEFT, 0, Key::Extended(75)},
      {SDL_SCANCODE_RIGHT, KMOD_LSHIFT, Key::Extended(77)},
      {SDL_SCANCODE_DOWN, 0, Key::Extended(80)},
      {SDL_SCANCODE_HOME, 0, Key::Extended(71)},
      {SDL_SCANCODE_END, 0, Key::Extended(79)},
      {SDL_SCANCODE_PAGEUP, 0, Key::Extended(73)},
      {SDL_SCANCODE_PAGEDOWN, 0, Key::Extended(81)},
      {SDL_SCANCODE_INSERT, 0, Key::Extended(82)},
      {SDL_SCANCODE_DELETE, 0, Key::Extended(83)},
      {SDL_SCANCODE_F1, 0, Key::Extended(59)},
      {SDL_SCANCODE_F5, 0, Key::Extended(63)},
      {SDL_SCANCODE_F10, 0, Key::Extended(68)},
      {SDL_SCANCODE_A, KMOD_LCTRL, Key::Char(1)},
      {SDL_SCANCODE_T, KMOD_RCTRL, Key::Char(20)},
      {SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, Key::Char(26)},
      // The keypad's arrows without Num Lock; with it, the digits come as text.
      {SDL_SCANCODE_KP_4, 0, Key::Extended(75)},
      {SDL_SCANCODE_KP_6, 0, Key::Extended(77)},
      {SDL_SCANCODE_KP_4, KMOD_NUM, std::nullopt},
      // Keys that type text, and keys the PC keyboard service has no code for.
      {SDL_SCANCODE_A, 0, std::nullopt},
      {SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt},
      {SDL_SCANCODE_SPACE, 0, std::nullopt},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDL_SCANCODE_F11, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromKeyDown(c.key, c.modifiers), c.expected)
        << SDL_GetScancodeName(c.key) << " modifiers " << c.modifiers;
  }
}

TEST(SdlKeyMap, TypedTextBecomesCodePage437) {
  struct Case {
    std::string utf8;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"S", {'S'}},
      {" ", {' '}},
      {"~", {'~'}},
      {"\xC3\xA9", {130}},      // é
      {"\xC3\x84", {142}},      // Ä
      {"\xC3\xBF", {152}},      // ÿ
      {"\xC2\xA3", {156}},      // £
      {"\xC3\x9F", {225}},      // ß
      {"\xE2\x96\x88", {219}},  // full block
      {"\xC2\xA0", {255}},      // no-break space
      {"a\xC3\xB1"
       "b",
       {'a', 164, 'b'}},         // ñ between letters
      {"\xE2\x82\xAC", {}},      // the euro sign is not in the set
      {"\xF0\x9F\x98\x80", {}},  // nor is an emoji
      {"\x7F", {}},              // delete is no character to type
      {"\xC3", {}},              // cut short
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> got;
    ForEachCp437(c.utf8, [&](std::uint8_t character) { got.push_back(character); });
    EXPECT_EQ(got, c.expected) << c.utf8;
  }
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
