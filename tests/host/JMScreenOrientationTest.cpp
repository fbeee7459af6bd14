// The orientation mask, the request codes, and the engine's width and
// height following the device between portrait and landscape.
#include "JMEngineEnv.h"
#include "JMScreenOrientation.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(JMScreenOrientation, StartSizeFollowsTheMask) {
  struct Case { int mask, w, h, wantW, wantH; };
  for (Case c : {Case{30, 960, 640, 960, 640}, Case{30, 640, 960, 640, 960}, Case{24, 640, 960, 960, 640},
                 Case{2, 960, 640, 640, 960}, Case{6, 640, 960, 640, 960}, Case{1, 640, 960, 640, 960}}) {
    int w = c.w, h = c.h;
    JMScreenOrientation::startSize(c.mask, w, h);
    EXPECT_EQ(w, c.wantW) << c.mask << " " << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.mask << " " << c.w << "x" << c.h;
  }
}

// The window's rule combines with the game's mask: the device turns only to
// what both allow, and a view standing where the rule forbids turns at once.
TEST(JMScreenOrientation, TheWindowMaskNarrowsTheTurns) {
  struct Case { int gameMask, current, windowMask, turnTo, allowed; };
  for (Case c : {Case{30, 3, 30, 0, 30}, Case{30, 3, 2, 1, 2}, Case{30, 1, 24, 3, 24},
                 Case{30, 1, 26, 0, 26}, Case{24, 3, 2, 0, 24}, Case{30, 1, 16, 4, 16}}) {
    JMScreenOrientation orientation(c.gameMask, 960, 640);
    orientation.orientChange(c.current);
    EXPECT_EQ(orientation.setWindowMask(c.windowMask), c.turnTo) << c.windowMask << " at " << c.current;
    EXPECT_EQ(orientation.allowed(), c.allowed) << c.windowMask;
  }
  JMScreenOrientation orientation(30, 960, 640);
  orientation.orientChange(3);
  orientation.setWindowMask(24);
  orientation.orientChange(1);
  EXPECT_EQ(orientation.current(), 3);
  orientation.orientChange(4);
  EXPECT_EQ(orientation.current(), 4);
}

TEST(JMScreenOrientation, RequestCodesSetTheMaskAndTheTurn) {
  struct Case { int code, current, statusBar, mask, turnTo; };
  for (Case c : {Case{0, 1, 1, 8, 3}, Case{1, 3, 3, 2, 1}, Case{2, 1, 1, 30, 0}, Case{4, 1, 1, 30, 0},
                 Case{10, 1, 1, 30, 0}, Case{6, 3, 3, 24, 0}, Case{6, 4, 4, 24, 0}, Case{6, 1, 3, 24, 3},
                 Case{6, 1, 1, 24, 4}, Case{7, 1, 1, 6, 0}, Case{7, 3, 3, 6, 1}, Case{7, 4, 4, 6, 1},
                 Case{8, 1, 1, 16, 4}, Case{9, 1, 1, 4, 2}, Case{3, 1, 1, 30, 0}, Case{5, 3, 3, 30, 0},
                 Case{-1, 1, 1, 30, 0}, Case{11, 1, 1, 30, 0}}) {
    JMScreenOrientation orientation(30, 960, 640);
    orientation.orientChange(c.current);
    EXPECT_EQ(orientation.setScreenOrientation(c.code, c.statusBar), c.turnTo) << c.code << " at " << c.current;
    EXPECT_EQ(orientation.mask(), c.mask) << c.code;
  }
}

TEST(JMScreenOrientation, OnlyTurnsBetweenPortraitAndLandscapeSwapTheEngineSize) {
  screenWidth = 960;
  screenHeight = 640;
  screenSizeChanged = false;
  JMScreenOrientation orientation(30, 960, 640);
  EXPECT_FALSE(orientation.orientChange(3)); // the first orientation is only remembered
  EXPECT_FALSE(orientation.orientChange(4)); // landscape left to right
  EXPECT_FALSE(screenSizeChanged.load());
  EXPECT_TRUE(orientation.orientChange(1));
  EXPECT_EQ(screenWidth.load(), 640);
  EXPECT_EQ(screenHeight.load(), 960);
  EXPECT_TRUE(screenSizeChanged.exchange(false));
  EXPECT_EQ(orientation.resolutionX(), 640);
  EXPECT_FALSE(orientation.orientChange(0)); // unknown
  EXPECT_FALSE(orientation.orientChange(5)); // face up
  EXPECT_EQ(orientation.current(), 1);

  orientation.setScreenOrientation(6, 1); // mask 24: portrait is ignored from now on
  EXPECT_TRUE(orientation.orientChange(3));
  EXPECT_FALSE(orientation.orientChange(2));
  EXPECT_EQ(orientation.current(), 3);
  EXPECT_EQ(screenWidth.load(), 960);
  screenSizeChanged = false;
}

} // namespace
} // namespace zelo
