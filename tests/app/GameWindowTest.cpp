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

Mean meanOf(const std::string& png) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  Mean mean;
  if (!zelo::JMPngFile::read(png, width, height, pixels) || pixels.empty()) return mean;
  size_t n = pixels.size() / 4;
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

// The demo's blue sky must reach the screen as blue (an opaque ES GL area
// swaps red and blue on screen), and the window must look like the same
// frames drawn headless.
TEST(GameWindow, ShowsTheDemoAsTheHeadlessEngineDrawsIt) {
  zelo::test::ScratchDir dir;
  std::string common = std::string(MORIX_BUNDLE_DIR) + "/demo --frames 60 --size 320x240 --cache " +
                       dir.path() + "/cache --screenshot ";
  std::string window = runProgram(common + dir.path() + "/window.png --window");
  ASSERT_NE(window.find("EXIT 0"), std::string::npos) << window;
  EXPECT_EQ(window.find("running headless"), std::string::npos) << window;
  std::string headless = runProgram(common + dir.path() + "/headless.png");
  ASSERT_NE(headless.find("EXIT 0"), std::string::npos) << headless;

  Mean shown = meanOf(dir.path() + "/window.png");
  Mean drawn = meanOf(dir.path() + "/headless.png");
  EXPECT_GT(shown.b, shown.r + 30);
  EXPECT_NEAR(shown.r, drawn.r, 20);
  EXPECT_NEAR(shown.g, drawn.g, 20);
  EXPECT_NEAR(shown.b, drawn.b, 20);
}
