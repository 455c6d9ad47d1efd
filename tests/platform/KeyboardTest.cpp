#include "platform/Keyboard.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(Keyboard, ExtendedKeyGivesZeroThenScanCode) {
  Keyboard keyboard;
  keyboard.Press(Key::Extended(75));
  keyboard.Press(Key::Char('a'));
  EXPECT_EQ(keyboard.Take(), 0);
  EXPECT_TRUE(keyboard.HasKey());  // the second half is still waiting
  EXPECT_EQ(keyboard.Take(), 75);
  EXPECT_EQ(keyboard.Take(), 'a');
  EXPECT_FALSE(keyboard.HasKey());
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheSixteenth) {
  Keyboard keyboard;
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(keyboard.Press(Key::Char('a' + i)));
  EXPECT_FALSE(keyboard.Press(Key::Char('z')));
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(keyboard.Take(), 'a' + i);
  EXPECT_FALSE(keyboard.HasKey());
}

}  // namespace
}  // namespace zizuvu
