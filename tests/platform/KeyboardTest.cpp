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

// The PC's buffer holds fifteen keys in the order typed; a key typed into a
// full buffer is lost, and taking one key makes room for exactly one more.
// An extended key takes one place: its scan code, left waiting as the second
// half, holds none.
TEST(Keyboard, HoldsFifteenKeysInOrderAndLosesWhatComesWhenFull) {
  Keyboard keyboard;
  ASSERT_EQ(Keyboard::kCapacity, 15);
  EXPECT_TRUE(keyboard.Press(Key::Extended(75)));
  for (int i = 1; i < 15; ++i)
    EXPECT_TRUE(keyboard.Press(Key::Char('a' + i))) << i;
  EXPECT_EQ(keyboard.Count(), 15);
  EXPECT_FALSE(keyboard.Press(Key::Char('y')));
  EXPECT_FALSE(keyboard.Press(Key::Extended(77)));

  EXPECT_EQ(keyboard.Take(), 0);  // the arrow's place is free from here
  EXPECT_TRUE(keyboard.Press(Key::Char('z')));
  EXPECT_FALSE(keyboard.Press(Key::Char('!')));
  EXPECT_EQ(keyboard.Take(), 75);
  for (int i = 1; i < 15; ++i)
    EXPECT_EQ(keyboard.Take(), 'a' + i) << i;
  EXPECT_EQ(keyboard.Take(), 'z');
  EXPECT_FALSE(keyboard.HasKey());
}

}  // namespace
}  // namespace zizuvu
