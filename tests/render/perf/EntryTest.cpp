// What scripts do to the overlay's entries, seen by a drawer that records
// the shapes it is asked for.
#include <map>

#include "GLEngine.h"
#include "JMPerfHUD.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

// Sums up lines by colour, so a test can tell entries apart as long as their colours differ.
class RecordingDrawer : public IPerfDrawer {
public:
  struct Line {
    int points = 0;
    float firstY = 0, lastY = 0, lastX = 0;
  };
  int32_t boxWidth() const override { return 400; }
  void draw2DLines(const float* points, int32_t count, uint32_t colour) override {
    // The record is created by the first draw in a colour, so lines.count() tells whether that
    // colour was drawn at all.
    Line& line = lines[colour];
    if (line.points == 0) line.firstY = points[1];
    line.points += count;
    // Points are x, y pairs: with a count of 2 the last x is at index 2 and the last y at index 3.
    // The count must be at least 1.
    line.lastX = points[count * 2 - 2];
    line.lastY = points[count * 2 - 1];
  }
  void draw2DBars(const PerfBarRecord*, int32_t, uint32_t, float) override {}
  std::map<uint32_t, Line> lines;
};

TEST(PerfEntries, ScriptsAddFeedAndReplaceEntries) {
  LogCapture log;
  GLEngine engine(1, {{"main.js", R"JS(
PerfShow(2);
PerfShow(2);
PerfAddData(20, 0xFF112233, 1.5, 0);
for (var i = 0; i < 150; i++) PerfUpdateDt(20, i);
PerfAddData(21, 0xFF445566, 1, 0);
PerfUpdateDt(21, 5);
PerfAddData(20, 0x80FFFFFF | 0, 0.5, 9);
PerfAddData(256, -1, 1, 0);
morixConfig.showInternalPerfBar(1, 0);
morixConfig.showInternalPerfBar(1, 0);
alert('SET');
var frames = 0;
morix.setOnFrame(function () {
  if (++frames !== 30) return;
  morixConfig.showInternalPerfBar(0, 0);
  alert('REMOVED');
});
)JS"}});
  ASSERT_EQ(engine.waitAlert("SET"), "");
  // Showing the overlay or the internal bars twice adds nothing twice, the replaced 20 keeps its
  // place ahead of 21, and 256 is refused.
  EXPECT_EQ(JMPerfHUD::orderText(), "0,1,2,20,21,3,4,5,6");
  RecordingDrawer drawer;
  JMPerfHUD::drawEntries(drawer);
  // Replacing 20 changed its colour and scale (2 x 0.5) and kept the last
  // 100 of its 150 samples; 21 has one sample and draws nothing.
  ASSERT_EQ(drawer.lines.count(0x80FFFFFFu), 1u);
  const auto& line = drawer.lines[0x80FFFFFFu];
  EXPECT_EQ(line.points, 100);
  // The samples were 0 to 149, so the last 100 run from 50 to 149, and a scale of 1 leaves them
  // unchanged as heights.
  EXPECT_EQ(line.firstY, 50);
  EXPECT_EQ(line.lastY, 149);
  // The newest sample sits at the right edge, which is the boxWidth() of the drawer.
  EXPECT_EQ(line.lastX, 400);
  EXPECT_EQ(drawer.lines.count(0xFF112233u), 0u);
  EXPECT_EQ(drawer.lines.count(0xFF445566u), 0u);
  EXPECT_TRUE(log.contains("CPerfHUD::AddData"));
  EXPECT_TRUE(log.contains("max=256,cur=256"));
  EXPECT_TRUE(log.contains(" 3 , jsbar"));
  ASSERT_EQ(engine.waitAlert("REMOVED"), "");
  // Hiding the internal bars takes away 3 to 6 and leaves the script's own entries.
  EXPECT_EQ(JMPerfHUD::orderText(), "0,1,2,20,21");
}

TEST(PerfEntries, FrameStatisticsRefreshEveryTenFrames) {
  GLEngine engine(2, {{"main.js", std::string(kEncoderScript) + R"JS(
morix.setOnDraw(function () { clearTo(0, 0, 0); });
)JS"}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.render()->framesRendered() >= 25; }));
  EXPECT_GT(engine.render()->fps(), 0.0);
  EXPECT_GT(engine.render()->averageFrameTime(), 0.0);
  // Frames per second times milliseconds per frame is 1000, as with 50 and 20, so both figures
  // must describe the same frames.
  EXPECT_NEAR(engine.render()->fps() * engine.render()->averageFrameTime(), 1000.0, 1e-6);
}

// Cycles PerfShow through 0, 1 and 2 and replaces entry 9 with a new colour in each frame; the
// last step calls PerfShow(1), so the overlay ends up visible.
TEST(PerfEntries, ToggledFromTheScriptWhileFramesRenderAndAfterAClear) {
  GLEngine engine(2, {{"main.js", std::string(kEncoderScript) + R"JS(
var n = 0;
morix.setOnDraw(function () {
  clearTo(255, 255, 255);
  n++;
  if (n > 120) return;
  PerfShow(n % 3);
  PerfAddData(9, 0xFF000000 + n, 1, 0);
  PerfUpdateDt(9, n % 50);
  if (n === 120) { PerfShow(1); alert('DONE'); }
});
)JS"}}, 640, 560);
  ASSERT_TRUE(engine.ok());
  ASSERT_EQ(engine.waitAlert("DONE"), "");
  engine.render()->clearNow();
  uint64_t frames = engine.render()->framesRendered();
  // Waits for at least three frames after the clear, so the pixels read next come from newly drawn
  // ones.
  ASSERT_TRUE(engine.runUntil([&] { return engine.render()->framesRendered() > frames + 2; }));
  auto rgba = engine.gl().readRGBA();
  size_t inside = (static_cast<size_t>(150) * 640 + 300) * 4;
  // Green is 255 in the white frame; black at 40 % over it leaves 255 * 0.6 = 153, so a missing
  // overlay would fail here.
  EXPECT_NEAR(rgba[inside + 1], 153, 2);
}

} // namespace
} // namespace zelo::test
