/*
 * Checks the floating button's position rules as plain numbers, with no widget involved. Touch
 * moves go in through touchMoved, a release through endDo, and the resulting centre, status,
 * image, insets and opacity are read back. The window's shape and its bottom inset change where a
 * release may dock.
 */
#include "JMHelperBtnGeometry.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using Geometry = JMHelperBtnGeometry;

// Drags the button from where it is to (x, y): the first move is only
// counted, the second one (far enough) carries the button.
void dragTo(Geometry& button, double x, double y) {
  // Holds for a button whose touch has not moved yet, and for a target more than 30 pt from its
  // centre.
  Geometry::Move move;
  EXPECT_FALSE(button.touchMoved(x, y, move));
  EXPECT_TRUE(button.touchMoved(x, y, move));
}

TEST(HelperBtnGeometry, StartsDockedHalfHiddenAtTheRight) {
  Geometry button(375, 812);
  // The centre lies on the window's right edge, so half of the button is outside; the right inset
  // of 30 goes with that.
  EXPECT_EQ(button.center().x, 375);
  EXPECT_EQ(button.center().y, 75);
  EXPECT_EQ(button.status(), 0);
  EXPECT_EQ(button.alpha(), 0.5);
  EXPECT_EQ(button.image(), "bx_suIcon_right.png");
  EXPECT_EQ(button.insets().right, 30);
  EXPECT_EQ(button.screenFlag(), 1);
}

TEST(HelperBtnGeometry, ReleaseTablePortrait) {
  struct Case {
    double x, y;
    int choice;
    double cx, cy;
    int status;
    int recorded;
    const char* image;
    double alpha;
  };
  // The choice agrees with the nearest edge: (20, 790) is 20 from the left and 22 from the bottom,
  // so left wins, while (50, 800) is 12 from the bottom. The top is special in portrait: choice 1
  // ends fully shown at y 60, with the same status and record as a free release.
  const Case cases[] = {
      {200, 400, 4, 200, 400, 1, 4, "bx_suIcon_center.png", 0.51},
      {200, 30, 1, 200, 60, 1, 4, "bx_suIcon_center.png", 0.51},
      {350, 790, 3, 350, 812, 0, 3, "bx_suIcon_center.png", 0.51},
      {340, 400, 2, 375, 400, 0, 2, "bx_suIcon_right.png", 0.5},
      {40, 20, 1, 40, 60, 1, 4, "bx_suIcon_center.png", 0.51},
      {20, 790, 0, 0, 790, 0, 0, "bx_suIcon_left.png", 0.5},
      {50, 800, 3, 50, 812, 0, 3, "bx_suIcon_center.png", 0.51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "release at (" << c.x << ", " << c.y << ")");
    Geometry button(375, 812);
    dragTo(button, c.x, c.y);
    // Asked before the release, because endDo moves the centre.
    EXPECT_EQ(button.checkingDirection(), c.choice);
    EXPECT_FALSE(button.endDo());
    EXPECT_EQ(button.center().x, c.cx);
    EXPECT_EQ(button.center().y, c.cy);
    EXPECT_EQ(button.status(), c.status);
    EXPECT_EQ(button.btnAnimations(), c.recorded);
    EXPECT_EQ(button.image(), c.image);
    EXPECT_EQ(button.alpha(), c.alpha);
  }
}

TEST(HelperBtnGeometry, SmallMovesAreATap) {
  Geometry button(375, 812);
  Geometry::Move move;
  EXPECT_FALSE(button.touchMoved(300, 300, move)) << "the first move of a touch never moves the button";
  // 20 pt each way is about 28.3 pt in a straight line, just under the limit.
  EXPECT_FALSE(button.touchMoved(375 - 20, 75 + 20, move)) << "within 30 pt of the centre";
  EXPECT_EQ(button.center().x, 375);
  EXPECT_TRUE(button.endDo()) << "a release without a drag is a tap";
  EXPECT_EQ(button.center().x, 375);
}

TEST(HelperBtnGeometry, DragDurationIsDistanceOver600) {
  Geometry button(375, 812);
  Geometry::Move move;
  button.touchMoved(0, 0, move);
  // Straight down from (375, 75) to (375, 675) is 600 pt, hence one second.
  ASSERT_TRUE(button.touchMoved(375, 75 + 600, move));
  EXPECT_DOUBLE_EQ(move.seconds, 1.0);
  // A dragged button is fully shown, so the inset of the docked state is gone.
  EXPECT_EQ(button.insets().right, 0);
}

TEST(HelperBtnGeometry, LandscapeWithBottomInsetStaysShownAtTheLeft) {
  Geometry button(812, 375);
  button.setBottomSafeInset(true);
  dragTo(button, 20, 200);
  EXPECT_FALSE(button.endDo());
  EXPECT_EQ(button.center().x, 60);
  EXPECT_EQ(button.status(), 1);
  EXPECT_EQ(button.alpha(), 0.51);

  // The same release without the bottom inset docks half hidden at x 0 instead of staying at 60.
  Geometry plain(812, 375);
  dragTo(plain, 20, 200);
  plain.endDo();
  EXPECT_EQ(plain.center().x, 0);
  EXPECT_EQ(plain.status(), 0);
}

TEST(HelperBtnGeometry, LandscapeTopDocksHalfHidden) {
  Geometry button(812, 375);
  dragTo(button, 400, 30);
  button.endDo();
  // In landscape the top edge does hide half of the button; in portrait it stops at y 60.
  EXPECT_EQ(button.center().y, 0);
  EXPECT_EQ(button.status(), 0);
}

TEST(HelperBtnGeometry, ResizeReadsTheNewWindowSize) {
  Geometry button(375, 812);
  button.setWindowSize(812, 375);
  EXPECT_EQ(button.center().x, 812) << "docked at the right edge, it stays there";
  EXPECT_EQ(button.screenFlag(), 0);
  // 22 pt from the new right edge at 812, so it docks there; with the old width of 375 the point
  // would lie outside.
  dragTo(button, 790, 200);
  button.endDo();
  EXPECT_EQ(button.center().x, 812);
  EXPECT_EQ(button.checkingDirection(), Geometry::Right);
}

} // namespace
} // namespace zelo
