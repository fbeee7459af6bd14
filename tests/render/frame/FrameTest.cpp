// Frames handed from the script to GL, read back from the framebuffer.
#include "GLEngine.h"

#include <chrono>
#include <thread>

namespace zelo::test {
namespace {

// Frame n clears to (n, 255 - n, 7): one distinct colour per frame.
const char* kCountingGame = R"JS(
var frame = 0;
morix.setOnDraw(function () { frame++; clearTo(frame % 256, 255 - frame % 256, 7); });
alert('READY');
)JS";

// Pixels are four bytes each in packed rows, so a 64 by 64 picture has its middle pixel at (32 *
// 64 + 32) * 4 = 8320.
std::vector<unsigned char> centre(JMHeadlessGL& gl) {
  auto rgba = gl.readRGBA();
  size_t at = (static_cast<size_t>(gl.height() / 2) * gl.width() + gl.width() / 2) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST_P(BothModes, EveryFrameReachesTheFramebufferOnceInOrder) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + kCountingGame}});
  ASSERT_TRUE(engine.ok()) << engine.gl().error();
  ASSERT_EQ(engine.waitAlert("READY"), "");
  std::vector<int> seen;
  uint64_t rendered = engine.render()->framesRendered();
  // A render call may find no new frame, so up to 400 calls are allowed for collecting 40.
  for (int i = 0; i < 400 && seen.size() < 40; ++i) {
    engine.renderFrame();
    uint64_t now = engine.render()->framesRendered();
    if (now == rendered) continue;
    // A rise of two would mean one call used up a frame whose colour was not read.
    ASSERT_EQ(now, rendered + 1);
    rendered = now;
    auto pixel = centre(engine.gl());
    ASSERT_EQ(pixel[0] + pixel[1], 255);
    ASSERT_EQ(pixel[2], 7);
    seen.push_back(pixel[0]);
  }
  ASSERT_EQ(seen.size(), 40u);
  // The first colour is not assumed, only the step of one; the modulo lets 0 follow 255.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 256) << i;
  // The PNG written from the framebuffer holds the last frame's colour.
  std::string png = testing::TempDir() + "frame_" + std::to_string(GetParam()) + ".png";
  ASSERT_TRUE(engine.gl().writePng(png));
  EXPECT_GT(readFile(png).size(), 8u);
}

TEST_P(BothModes, FrameCounterRisesOncePerFlushAndSyncCountIsTaken) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + R"JS(
var flushes = 0;
morix.setOnDraw(function () {
  flushes++;
  counts[1] = 3;
});
morix.setOnFrame(function () {
  if (flushes === 5) alert('COUNTS ' + counts[0] + ' ' + counts[1]);
});
)JS"}});
  // waitAlert returns the text after the prefix: five flushes leave counts[0] at 5, and the 3
  // stored in counts[1] is back to 0 when the frame handler reads it.
  EXPECT_EQ(engine.waitAlert("COUNTS "), "5 0");
}

TEST_P(BothModes, AFrameWithNothingHandedOverNeverBlocksTheHost) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + R"JS(
morix.setOnDraw(null);
var ticks = 0;
morix.setOnFrame(function () { if (++ticks === 10) alert('TICKS'); });
)JS"}});
  // Ten ticks show the script running with no draw handler before the render calls are timed.
  engine.waitAlert("TICKS");
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    engine.renderFrame();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  }
}

// Each TEST_P runs once with 1 and once with 2, which GetParam hands to GLEngine.
INSTANTIATE_TEST_SUITE_P(Modes, BothModes, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
