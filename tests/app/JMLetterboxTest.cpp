// The game's picture in a view of another size, and points back to the game.
#include "JMLetterbox.h"

#include <gtest/gtest.h>

namespace {

using zelo::JMLetterbox;

struct FitCase {
  int gameWidth, gameHeight;
  double viewWidth, viewHeight;
  double x, y, scale;
};

TEST(JMLetterbox, FitsCentredWithItsOwnAspect) {
  const FitCase cases[] = {
      {200, 150, 200, 150, 0, 0, 1},           // the game's own size
      {200, 150, 500, 250, 250.0 / 3, 0, 5.0 / 3}, // bars left and right
      {200, 150, 200, 400, 0, 125, 1},         // bars above and below
      {640, 960, 320, 480, 0, 0, 0.5},         // smaller, same aspect
      {200, 150, 0, 0, 0, 0, 1},               // not laid out yet
  };
  for (const FitCase& c : cases) {
    JMLetterbox box(c.gameWidth, c.gameHeight, c.viewWidth, c.viewHeight);
    EXPECT_NEAR(box.x(), c.x, 1e-9) << c.viewWidth << "x" << c.viewHeight;
    EXPECT_NEAR(box.y(), c.y, 1e-9) << c.viewWidth << "x" << c.viewHeight;
    EXPECT_NEAR(box.scale(), c.scale, 1e-9) << c.viewWidth << "x" << c.viewHeight;
  }
}

TEST(JMLetterbox, PointsMapBackToTheGameAndBarsToItsEdge) {
  JMLetterbox box(200, 150, 500, 250);
  double x = 0, y = 0;
  box.toGame(250, 125, x, y);
  EXPECT_NEAR(x, 100, 1e-9);
  EXPECT_NEAR(y, 75, 1e-9);
  box.toGame(10, 125, x, y);
  EXPECT_EQ(x, 0);
  box.toGame(490, 300, x, y);
  EXPECT_EQ(x, 199);
  EXPECT_EQ(y, 149);
}

TEST(JMLetterbox, ShrinksOnlyWhatDoesNotFit) {
  struct Case { int w, h, maxW, maxH, wantW, wantH; };
  const Case cases[] = {{640, 960, 1232, 752, 501, 752},
                        {320, 240, 1232, 976, 320, 240},
                        {2000, 500, 1000, 1000, 1000, 250}};
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    JMLetterbox::shrinkToFit(w, h, c.maxW, c.maxH);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
}

} // namespace
