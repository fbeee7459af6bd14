// The text canvas, the 2D context and canvas textures as games reach them:
// scripts run by the engine exactly as the morix program sets it up, text
// drawn through WebGL on a headless GL context and read back.
#include "GLEngine.h"
#include "LogCapture.h"
#include "TextPng.h"

namespace zelo::test {
namespace {

std::string scene(const std::string& file) {
  return readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/text/scenes/" + file);
}

// The parameter is the engine mode, handed unchanged to GLEngine, so each script runs once per
// mode.
class TextScripts : public testing::TestWithParam<int> {};

const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Runs one script that judges itself: each "FAIL " alert becomes a test failure, and "DONE" marks
// the end. Without waiting for "DONE", a script that stopped early would pass with no failures
// reported.
void runChecks(int mode, const char* file) {
  GLEngine engine(mode, {{"main.js", scene(file)}, {"fonts/Heavy.ttf", readFile(kBoldFont)}});
  ASSERT_TRUE(engine.ok());
  EXPECT_EQ(engine.waitAlert("DONE"), "") << "the script did not finish";
  for (const std::string& failure : engine.alertsWith("FAIL ")) ADD_FAILURE() << failure;
}

TEST_P(TextScripts, TextCanvasMembers) {
  LogCapture log;
  runChecks(GetParam(), "text_canvas.js");
  EXPECT_TRUE(log.contains("JSMemoryCanvas::measureText"));
  int refusals = 0;
  for (const std::string& line : log.lines())
    refusals += line.find("setFontFaceFromUrl refused path") != std::string::npos;
  EXPECT_EQ(refusals, 1) << "the system font path warns once, the missing file not at all";
}

TEST_P(TextScripts, Context2DText) {
  LogCapture log;
  runChecks(GetParam(), "context2d.js");
  int clipWarnings = 0;
  for (const std::string& line : log.lines())
    clipWarnings += line.find("CanvasRenderingContext2D.clip") != std::string::npos;
  EXPECT_EQ(clipWarnings, 0) << "a clip is drawn, not warned about";
}

// The canvas shows yellow text, centred, over the blue clear colour.
TEST_P(TextScripts, CanvasTextShowsThroughWebGL) {
  constexpr int kWidth = 128, kHeight = 64;
  // The shared helpers come first in the same main.js, so the scene can call them.
  std::string common =
      readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/scenes/common.js");
  GLEngine engine(GetParam(), {{"main.js", common + scene("canvas_texture.js")}}, kWidth, kHeight);
  ASSERT_TRUE(engine.ok());
  ASSERT_EQ(engine.waitAlert("DRAWN"), "");
  for (int i = 0; i < 3; ++i) engine.refresh();
  // front() is evaluated only when the expectation fails, and then the list has an entry.
  EXPECT_TRUE(engine.alertsWith("FAIL").empty()) << engine.alertsWith("FAIL").front();
  Picture frame{kWidth, kHeight, engine.gl().readRGBA()};
  int yellow = 0, left = kWidth, right = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &frame.rgba[(size_t(y) * kWidth + x) * 4];
      // The thresholds leave room for blended edges, and the low blue limit keeps the background
      // out.
      if (p[0] > 200 && p[1] > 200 && p[2] < 60) {
        ++yellow;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  // This count is needed for the next check to mean anything: without yellow, left is 128 and
  // right is -1, whose middle of 63 would pass as centred.
  EXPECT_GT(yellow, 150);
  EXPECT_LE(std::abs((left + right) / 2 - kWidth / 2), 3) << left << ".." << right;
  const uint8_t* corner = &frame.rgba[0];
  // The first pixel lies outside the text, so it has to keep the clear colour's blue.
  EXPECT_EQ(corner[2], 128);
  ScratchDir dir;
  EXPECT_EQ(goldenMismatch("canvas_texture", frame, dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, TextScripts, testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo::test
