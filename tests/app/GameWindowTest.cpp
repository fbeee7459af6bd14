// The morix program in its GTK window, checked through what the display
// server shows.
#include "JMPngFile.h"
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

  SCOPED_TRACE(window.substr(window.size() > 3000 ? window.size() - 3000 : 0));
  Mean shown = meanOfTop(dir.path() + "/window.png", 24);
  Mean drawn = meanOfTop(dir.path() + "/headless.png", 24);
  EXPECT_GT(shown.b, shown.r + 20);
  EXPECT_NEAR(shown.r, drawn.r, 20);
  EXPECT_NEAR(shown.g, drawn.g, 20);
  EXPECT_NEAR(shown.b, drawn.b, 20);
}

// What the window of a test game shows at 320x240 after some frames.
class WindowShot {
public:
  // mode: " --window", or "" for the headless engine.
  WindowShot(const std::string& game, int frames, const std::string& mode = " --window") {
    m_output = runProgram(std::string(MORIX_TEST_DATA_DIR) + "/games/" + game + mode +
                          " --frames " + std::to_string(frames) + " --size 320x240 --cache " +
                          m_dir.path() + "/cache --screenshot " + m_dir.path() + "/shot.png");
    EXPECT_NE(m_output.find("EXIT 0"), std::string::npos) << m_output;
    zelo::JMPngFile::read(m_dir.path() + "/shot.png", m_width, m_height, m_pixels);
  }
  bool ok(int32_t width = 320, int32_t height = 240) const {
    return m_width == width && m_height == height;
  }
  const std::string& output() const { return m_output; }
  int notGreen() const {
    int count = 0;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) count += !green(x, y);
    return count;
  }
  std::vector<int> at(int x, int y) const {
    const unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  bool green(int x, int y) const {
    std::vector<int> p = at(x, y);
    return p[0] < 10 && p[1] > 245 && p[2] < 10;
  }

private:
  zelo::test::ScratchDir m_dir;
  std::string m_output;
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<unsigned char> m_pixels;
};

// The window copies the whole frame even when a game ends its frames with
// the scissor test on.
TEST(GameWindow, TheWholeFrameReachesTheWindowWhateverTheScissor) {
  WindowShot shot("scissor", 180);
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.at(160, 120), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(shot.at(4, 235), (std::vector<int>{255, 0, 0}));
}

// A game's morix.callMethod(-1, false, "ZeloToast", "showWithText:",
// '["hi"]') puts the toast's box over the game, centred 80 points above the
// bottom; the rest of the green game view is untouched.
TEST(GameWindow, AToastAskedByNameShowsOverTheGame) {
  WindowShot shot("toast", 200);
  ASSERT_TRUE(shot.ok());
  int covered = 0;
  for (int y = 140; y < 180; ++y)
    for (int x = 140; x < 180; ++x) covered += !shot.green(x, y);
  EXPECT_GT(covered, 400);
  EXPECT_TRUE(shot.green(10, 10));
  EXPECT_TRUE(shot.green(160, 100));
  EXPECT_TRUE(shot.green(160, 230));
}

// A game that asks for portrait in a landscape window gets a portrait view:
// the window and the engine's framebuffer turn, and the game's green fills
// all of it; the headless engine's framebuffer turns alike.
TEST(GameWindow, AnOrientationRequestTurnsTheView) {
  for (const char* mode : {" --window", ""}) {
    WindowShot shot("orient-turn", 200, mode);
    EXPECT_NE(shot.output().find("orientation 1: screen 240x320"), std::string::npos) << shot.output();
    ASSERT_TRUE(shot.ok(240, 320)) << mode;
    EXPECT_EQ(shot.notGreen(), 0) << mode;
  }
}

namespace {

// The pixel of a screenshot, or nothing when there is none.
std::vector<int> pixelAt(const std::string& png, int32_t x, int32_t y) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (!zelo::JMPngFile::read(png, width, height, pixels) || x >= width || y >= height) return {};
  const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2]};
}

const std::vector<int> kMagenta{255, 0, 255};

} // namespace

// A game written for browsers never hears of the launch overlay: once its
// page has loaded and shown a frame, on a WebGL canvas or a 2D one, the
// overlay goes by itself. A game that drives the overlay keeps it until it
// hides it (at its 200th frame).
TEST(GameWindow, TheLaunchOverlayLeavesAWebGameAndStaysForAGameThatDrivesIt) {
  zelo::test::ScratchDir dir;
  std::string size = " --window --size 320x240 --cache " + dir.path() + "/cache";
  for (std::string game : {"webpage", "webpage2d"}) {
    std::string shot = dir.path() + "/" + game + ".png";
    std::string web = runProgram(std::string(MORIX_TEST_DATA_DIR) + "/games/" + game + " --frames 300" + size +
                                 " --screenshot " + shot);
    ASSERT_NE(web.find("EXIT 0"), std::string::npos) << game << "\n" << web;
    EXPECT_EQ(pixelAt(shot, 160, 120), kMagenta) << game << "\n" << web;
    EXPECT_EQ(pixelAt(shot, 5, 235), kMagenta) << game << "\n" << web;
  }

  std::string driven = runProgram(std::string(MORIX_TEST_DATA_DIR) +
                                  "/games/webpage-overlay --frames 330" + size +
                                  " --screenshot-every 30 " + dir.path() + "/frames");
  ASSERT_NE(driven.find("HIDDEN"), std::string::npos) << driven;
  std::vector<int> covered = pixelAt(dir.path() + "/frames/frame-000150.png", 160, 120);
  ASSERT_EQ(covered.size(), 3u) << driven;
  EXPECT_NE(covered, kMagenta) << driven;
  EXPECT_EQ(pixelAt(dir.path() + "/frames/frame-000300.png", 160, 120), kMagenta) << driven;
}

// In the window each picture --screenshot-every writes is the frame it was
// taken at, and the window goes on showing new frames after it: the page
// paints its frame count (modulo 256) as the red level, on a 2D canvas and on
// WebGL. The launch screen stays up for its two seconds, so only the pictures
// taken well after that are read.
TEST(GameWindow, PicturesTakenEveryFewFramesFollowTheGame) {
  const std::string count = "var n = 0; document.body.appendChild(c);\n(function f() { n++; ";
  struct Case {
    const char* name;
    std::string script;
  } cases[] = {
      {"2D", "var c = document.createElement('canvas'), g = c.getContext('2d');\n" + count +
                 "g.fillStyle = 'rgb(' + n % 256 + ',0,0)'; g.fillRect(0, 0, 300, 150); requestAnimationFrame(f); })();\n"},
      {"WebGL", "var c = document.createElement('canvas'), g = c.getContext('webgl');\n" + count +
                    "g.clearColor(n % 256 / 255, 0, 0, 1); g.clear(g.COLOR_BUFFER_BIT); requestAnimationFrame(f); })();\n"},
  };
  for (const Case& c : cases) {
    zelo::test::ScratchDir dir;
    dir.write("main.js", c.script);
    std::string output = runProgram(dir.path() + " --window --size 320x240 --frames 360 --cache " + dir.file("cache") +
                                    " --screenshot-every 60 " + dir.file("frames"));
    for (int frame : {240, 300, 360}) {
      char name[32];
      std::snprintf(name, sizeof name, "/frames/frame-%06d.png", frame);
      std::vector<int> shown = pixelAt(dir.path() + name, 10, 10);
      ASSERT_EQ(shown.size(), 3u) << c.name << " " << frame << "\n" << output;
      EXPECT_NEAR(shown[0], frame % 256, 3) << c.name << " " << frame << "\n" << output;
    }
  }
}

// A local folder with neither index.js nor main.js keeps the launch screen,
// and its loading line (empty and black otherwise, below the title) says
// why: light text across the bottom rows.
TEST(GameWindow, AFolderWithoutAGameScriptSaysSoOnTheLaunchScreen) {
  zelo::test::ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/index.html", "<canvas></canvas>");
  std::string shot = dir.file("shot.png");
  std::string output = runProgram(dir.file("game") + " --window --frames 200 --size 320x240 --cache " +
                                  dir.file("cache") + " --screenshot " + shot);
  // Exit status 4: no game at the start address.
  ASSERT_NE(output.find("EXIT " + std::to_string(4 << 8)), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(zelo::JMPngFile::read(shot, width, height, pixels)) << output;
  ASSERT_EQ(height, 240);
  int lit = 0, left = width, right = -1;
  for (int32_t y = 180; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      if (p[0] + p[1] + p[2] < 3 * 128) continue;
      ++lit;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  EXPECT_GT(lit, 200) << output;
  EXPECT_GT(right - left, 200) << output;
}
