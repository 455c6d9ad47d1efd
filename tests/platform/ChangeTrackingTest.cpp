#include <gtest/gtest.h>

#include "../support/TestMachine.h"

namespace zizuvu {
namespace {

// Only a host that redraws what changed pays for keeping the rectangles.
TEST(ChangeTracking, DrawingRecordsNothingUnlessTheHostAsks) {
  test::GraphicsMachine m;
  m.graph.Line(10, 20, 30, 20);
  m.graph.SetGraphMode(1);
  EXPECT_TRUE(m.machine.changes.Empty());
}

TEST(ChangeTracking, AHostThatAsksGetsTheDrawnRectangles) {
  test::GraphicsMachine m;
  m.machine.trackChanges = true;
  m.graph.Line(10, 20, 30, 20);
  ASSERT_EQ(m.machine.changes.Count(), 1);
  const Rect drawn = m.machine.changes[0];
  EXPECT_EQ(drawn.x1, 10);
  EXPECT_EQ(drawn.y1, 20);
  EXPECT_EQ(drawn.x2, 30);
  EXPECT_EQ(drawn.y2, 20);

  m.machine.changes.Clear();
  m.graph.SetGraphMode(1);  // a mode switch changes the whole screen
  ASSERT_EQ(m.machine.changes.Count(), 1);
  EXPECT_EQ(m.machine.changes[0].x2, 639);
  EXPECT_EQ(m.machine.changes[0].y2, 349);
}

}  // namespace
}  // namespace zizuvu
