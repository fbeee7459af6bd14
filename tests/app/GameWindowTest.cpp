// The morix program in its GTK window, checked through what the display
// server shows.
#include "JMPngFile.h"
#include "RunProgram.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string runProgram(const std::string& args) {
  return zelo::test::runProgram(MORIX_PROGRAM, args);
}

struct Mean {
  double r = 0, g = 0, b = 0;
};

// The mean colour of the top rows, which neither the demo's alert (at
// 1.5 s, centred) nor its sprites reach.
Mean meanOfTop(const std::string& png, int32_t rows) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  Mean mean;
  if (!zelo::JMPngFile::read(png, width, height, pixels) || height < rows) return mean;
  size_t n = static_cast<size_t>(width) * rows;
  for (size_t i = 0; i < n; ++i) {
    mean.r += pixels[i * 4];
    mean.g += pixels[i * 4 + 1];
    mean.b += pixels[i * 4 + 2];
  }
  mean.r /= n;
  mean.g /= n;
  mean.b /= n;
  return mean;
}

} // namespace

// Once the launch overlay has gone (2 s after start), the demo's blue sky
// must reach the screen as blue (an opaque ES GL area swaps red and blue on
// screen), and the window must look like the same frames drawn headless.
TEST(GameWindow, ShowsTheDemoAsTheHeadlessEngineDrawsIt) {
  zelo::test::ScratchDir dir;
  std::string common = std::string(MORIX_BUNDLE_DIR) + "/demo --frames 240 --size 320x240 --cache " +
                       dir.path() + "/cache --screenshot ";
  std::string window = runProgram(common + dir.path() + "/window.png --window");
  ASSERT_NE(window.find("EXIT 0"), std::string::npos) << window;
  EXPECT_EQ(window.find("running headless"), std::string::npos) << window;
  std::string headless = runProgram(common + dir.path() + "/headless.png");
  ASSERT_NE(headless.find("EXIT 0"), std::string::npos) << headless;

  Mean shown = meanOfTop(dir.path() + "/window.png", 24);
  Mean drawn = meanOfTop(dir.path() + "/headless.png", 24);
  EXPECT_GT(shown.b, shown.r + 20);
  EXPECT_NEAR(shown.r, drawn.r, 20);
  EXPECT_NEAR(shown.g, drawn.g, 20);
  EXPECT_NEAR(shown.b, drawn.b, 20);
}

// The window copies the whole frame even when a game ends its frames with
// the scissor test on.
TEST(GameWindow, TheWholeFrameReachesTheWindowWhateverTheScissor) {
  zelo::test::ScratchDir dir;
  std::string output = runProgram(std::string(MORIX_TEST_DATA_DIR) +
                                   "/games/scissor --window --frames 180 --size 320x240 --cache " +
                                   dir.path() + "/cache --screenshot " + dir.path() + "/shot.png");
  ASSERT_NE(output.find("EXIT 0"), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(zelo::JMPngFile::read(dir.path() + "/shot.png", width, height, pixels));
  auto at = [&](int x, int y) {
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(160, 120), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(4, 235), (std::vector<int>{255, 0, 0}));
}

// A game's morix.callMethod(-1, false, "ZeloToast", "showWithText:",
// '["hi"]') puts the toast's box over the game, centred 80 points above the
// bottom; the rest of the green game view is untouched.
TEST(GameWindow, AToastAskedByNameShowsOverTheGame) {
  zelo::test::ScratchDir dir;
  std::string output = runProgram(std::string(MORIX_TEST_DATA_DIR) +
                                   "/games/toast --window --frames 200 --size 320x240 --cache " +
                                   dir.path() + "/cache --screenshot " + dir.path() + "/shot.png");
  ASSERT_NE(output.find("EXIT 0"), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(zelo::JMPngFile::read(dir.path() + "/shot.png", width, height, pixels));
  auto green = [&](int x, int y) {
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return p[0] < 10 && p[1] > 245 && p[2] < 10;
  };
  int covered = 0;
  for (int y = 140; y < 180; ++y)
    for (int x = 140; x < 180; ++x) covered += !green(x, y);
  EXPECT_GT(covered, 400);
  EXPECT_TRUE(green(10, 10));
  EXPECT_TRUE(green(160, 100));
  EXPECT_TRUE(green(160, 230));
}
