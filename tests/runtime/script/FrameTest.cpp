// Frames in both thread modes, the flush rules and the hand-over.
#include "EngineFixture.h"
#include "JMScriptRuntime.h"

#include <cstring>

using zelo::test::BothModes;
using zelo::test::Engine;

namespace {

int32_t bitsOf(float value) {
  int32_t bits;
  memcpy(&bits, &value, 4);
  return bits;
}

TEST_P(BothModes, FramesRunAndAnimationFramesFollowThem) {
  const char* game = "var n = 0; function f() { n++; if (n === 30) alert('RAF 30'); "
                     "requestAnimationFrame(f); } requestAnimationFrame(f);";
  Engine engine(GetParam(), {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("RAF 30"); }));
  EXPECT_GE(engine.runtime().frames(), 30);
  EXPECT_GE(engine.render()->framesRendered(), 29u);
}

// No draw handler: nothing is flushed and nothing handed over; the engine
// commands written meanwhile reach the render side, in order, with the
// first frame that has a draw handler.
TEST(FlushRules, CommandsWaitForADrawHandlerThenArriveInOrder) {
  const char* loader = R"JS(
var frames = 0;
PerfAddData(7, -1, 2.0, 3.0);
morix.setOnFrame(function () {
  frames++;
  if (frames === 5) { PerfUpdateDt(7, 0.5); morix.setOnDraw(function () {}); }
  if (frames === 8) alert('DONE');
});
)JS";
  Engine engine(2, {}, "main.js",
                {{"scripts/runtimeInit.js", "var window = this;"}, {"scripts/apploader.js", loader}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("DONE"); }));
  std::vector<int32_t> expected = {69, 7, -1, bitsOf(2.0f), bitsOf(3.0f), 70, 7, bitsOf(0.5f)};
  std::vector<int32_t> words = engine.render()->words();
  ASSERT_GE(words.size(), expected.size());
  EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 8), expected);
  // Frames 1 to 5 handed nothing over; from frame 6 on each frame did.
  std::vector<size_t> sizes = engine.render()->frameSizes();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes[0], 8u);
}

TEST(FlushRules, ResizeIsDeliveredOnceWithTheSizeOfThatFrame) {
  const char* game = R"JS(
var seen = [];
morix.setOnResize(function (w, h) { seen.push(w + 'x' + h); });
morixConfig.setScreenOrientation(1);
morixConfig.setScreenOrientation(11);
setTimeout(function () { alert('RESIZE ' + seen.join(',')); }, 100);
)JS";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("RESIZE "); }));
  EXPECT_EQ(engine.alertsWith("RESIZE "), std::vector<std::string>{"640x960"});
  auto requests = engine.host().requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "setScreenOrientation 1"), 1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "setScreenOrientation 11"), 0);
}

} // namespace
