/*
 * Checks when a timed notice shows, passing the time into each call: shown at 1,000,000 for
 * 4,000,000, it is gone at exactly 5,000,000.
 */
#ifdef ZIZUVU_HAS_WINDOW

#include "host/sdl/TimedNotice.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(WindowTimedNotice, ShowsItsTextForItsTimeAndGivesWayToANewerOne) {
  TimedNotice notice;
  EXPECT_EQ(notice.At(0), "");
  EXPECT_FALSE(notice.Until(0));
  notice.Show("first", 4'000'000, 1'000'000);
  EXPECT_EQ(notice.At(1'000'000), "first");
  EXPECT_EQ(notice.At(4'999'999), "first");
  EXPECT_EQ(notice.Until(2'000'000), 5'000'000u);
  EXPECT_EQ(notice.At(5'000'000), "");
  EXPECT_FALSE(notice.Until(5'000'000));
  notice.Show("second", 1'000'000, 3'000'000);
  // Replaces "second" before its end at 4,000,000; "third" then runs its own full time, to
  // 5,500,000.
  notice.Show("third", 2'000'000, 3'500'000);
  EXPECT_EQ(notice.At(4'500'000), "third");
  EXPECT_EQ(notice.At(5'500'000), "");
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
