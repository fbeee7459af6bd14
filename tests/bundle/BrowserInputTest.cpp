// Input through the engine as the program sets it up, to a page that takes
// it as engines do: touches as a touch-screen browser gives them, the
// window's mouse as a desktop browser's, visibility from the host.
#include "EngineFixture.h"
#include "JMInputEvents.h"
#include "JMScriptRuntime.h"
#include "JSInput.h"

#include <fstream>
#include <sstream>

namespace zelo::test {
namespace {

std::string page(const std::string& name) {
  std::ifstream in(std::string(BROWSER_PAGES_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

JMRawTouches touch(int action, int id, int x, int y) {
  JMRawTouches record{};
  record.action = action;
  record.count = 1;
  record.ids[0] = id;
  record.xs[0] = x;
  record.ys[0] = y;
  return record;
}

class BrowserInput : public BothModes {
protected:
  void SetUp() override { JSInput::getInstance()->setTouchMode(false); }

  std::unique_ptr<Engine> start() {
    auto engine = std::make_unique<Engine>(GetParam(), Engine::Files{{"main.js", page("input/main.js")}});
    EXPECT_TRUE(engine->runUntil([&] { return engine->hasAlert("READY"); }));
    return engine;
  }
  std::vector<std::string> events(Engine& engine, size_t count) {
    engine.runUntil([&] { return engine.alertsWith("EV ").size() >= count; }, 100);
    engine.runUntil([] { return false; }, 3); // nothing more comes
    return engine.alertsWith("EV ");
  }
};

// The mouse events a phone browser makes of a tap come after its touchend;
// a finger that moved or a cancelled touch makes none.
TEST_P(BrowserInput, TouchesArePointerTouchAndCompatibleMouseEventsAtTheCanvas) {
  auto engine = start();
  auto& runtime = engine->runtime();
  runtime.sendTouchEvent(touch(0, 1, 10, 20), 1.0f, 0);  // first finger
  runtime.sendTouchEvent(touch(5, 2, 100, 90), 1.0f, 0); // second finger
  runtime.sendTouchEvent(touch(2, 1, 40, 20), 1.0f, 0);  // the first moves
  runtime.sendTouchEvent(touch(6, 2, 100, 90), 1.0f, 0); // the second lifts
  runtime.sendTouchEvent(touch(1, 1, 40, 20), 1.0f, 0);  // the first lifts
  runtime.sendTouchEvent(touch(0, 3, 600, 5), 1.0f, 0);  // a tap the page cancels
  runtime.sendTouchEvent(touch(1, 3, 600, 5), 1.0f, 0);
  runtime.sendTouchEvent(touch(0, 4, 7, 8), 1.0f, 0);    // a tap
  runtime.sendTouchEvent(touch(1, 4, 7, 8), 1.0f, 0);
  std::vector<std::string> expected = {
      "pointerdown touch 3 primary b0/1 10,20 offset 10,20",
      "touchstart 1 held, 1 at 10,20",
      "window touchstart true",
      "pointerdown touch 4 b0/1 100,90 offset 100,90",
      "touchstart 2 held, 2 at 100,90",
      "window touchstart true",
      "pointermove touch 3 primary b-1/1 40,20 offset 40,20",
      "touchmove 2 held, 1 at 40,20",
      "pointerup touch 4 b0/0 100,90 offset 100,90",
      "document pointerup true",
      "touchend 1 held, 2 at 100,90",
      "pointerup touch 3 primary b0/0 40,20 offset 40,20",
      "document pointerup true",
      "touchend 0 held, 1 at 40,20",
      "pointerdown touch 5 primary b0/1 600,5 offset 600,5",
      "touchstart 1 held, 3 at 600,5",
      "window touchstart true",
      "pointerup touch 5 primary b0/0 600,5 offset 600,5",
      "document pointerup true",
      "touchend 0 held, 3 at 600,5",
      "pointerdown touch 6 primary b0/1 7,8 offset 7,8",
      "touchstart 1 held, 4 at 7,8",
      "window touchstart true",
      "pointerup touch 6 primary b0/0 7,8 offset 7,8",
      "document pointerup true",
      "touchend 0 held, 4 at 7,8",
      "mousemove b0/0 7,8 offset 7,8",
      "mousedown b0/1 7,8 offset 7,8",
      "mouseup b0/0 7,8 offset 7,8",
      "click b0/0 7,8 offset 7,8"};
  EXPECT_EQ(events(*engine, expected.size()), expected);
}

TEST_P(BrowserInput, AFirstTouchCancelsTouchesThatNeverEnded) {
  auto engine = start();
  engine->runtime().sendTouchEvent(touch(0, 1, 10, 10), 1.0f, 0);
  engine->runtime().sendTouchEvent(touch(0, 2, 50, 50), 1.0f, 0);
  std::vector<std::string> expected = {
      "pointerdown touch 3 primary b0/1 10,10 offset 10,10", "touchstart 1 held, 1 at 10,10",
      "window touchstart true",
      "pointercancel touch 3 primary b-1/0 10,10 offset 10,10", "touchcancel 0 held, 1 at 10,10",
      "pointerdown touch 4 primary b0/1 50,50 offset 50,50", "touchstart 1 held, 2 at 50,50",
      "window touchstart true"};
  EXPECT_EQ(events(*engine, expected.size()), expected);
}

// Queued touches reach the handler at the frame, named "type".
TEST_P(BrowserInput, QueuedTouchesGiveTheSameEvents) {
  auto engine = start();
  JSInput::getInstance()->setTouchMode(true);
  engine->runtime().sendTouchEvent(touch(0, 1, 7, 8), 1.0f, 0);
  engine->runtime().sendTouchEvent(touch(1, 1, 7, 8), 1.0f, 0);
  std::vector<std::string> expected = {
      "pointerdown touch 3 primary b0/1 7,8 offset 7,8", "touchstart 1 held, 1 at 7,8",
      "window touchstart true",
      "pointerup touch 3 primary b0/0 7,8 offset 7,8", "document pointerup true",
      "touchend 0 held, 1 at 7,8", "mousemove b0/0 7,8 offset 7,8", "mousedown b0/1 7,8 offset 7,8",
      "mouseup b0/0 7,8 offset 7,8", "click b0/0 7,8 offset 7,8"};
  EXPECT_EQ(events(*engine, expected.size()), expected);
  JSInput::getInstance()->setTouchMode(false);
}

// The window reports the left button both as mouse records and as a finger
// marked as the mouse's: the page takes every button as a desktop mouse,
// pointerType "mouse" with a click for the left button and an auxclick
// for the others, and leaves the marked finger out, whether touches are
// posted or queued for the frame.
TEST_P(BrowserInput, TheWindowsMouseIsADesktopMouse) {
  const std::vector<std::string> expected = {
      "pointermove mouse 1 primary b-1/0 5,6 offset 5,6", "mousemove b0/0 5,6 offset 5,6",
      "pointerdown mouse 1 primary b0/1 5,6 offset 5,6", "mousedown b0/1 5,6 offset 5,6",
      "pointermove mouse 1 primary b2/3 5,6 offset 5,6", "mousedown b2/3 5,6 offset 5,6",
      "pointermove mouse 1 primary b-1/3 9,16 offset 9,16", "mousemove b0/3 9,16 offset 9,16",
      "pointermove mouse 1 primary b2/1 9,16 offset 9,16", "mouseup b2/1 9,16 offset 9,16",
      "auxclick b2/1 9,16 offset 9,16",
      "pointerup mouse 1 primary b0/0 9,16 offset 9,16", "document pointerup true",
      "mouseup b0/0 9,16 offset 9,16", "click b0/0 9,16 offset 9,16",
      "pointerdown mouse 1 primary b0/1 5,6 offset 5,6", "mousedown b0/1 5,6 offset 5,6",
      "pointerup mouse 1 primary b0/0 5,6 offset 5,6", "document pointerup true",
      "mouseup b0/0 5,6 offset 5,6", "click b0/0 5,6 offset 5,6", "dblclick b0/0 5,6 offset 5,6",
      "pointerdown mouse 1 primary b1/4 30,40 offset 30,40", "mousedown b1/4 30,40 offset 30,40",
      "pointerup mouse 1 primary b1/0 30,40 offset 30,40", "document pointerup true",
      "mouseup b1/0 30,40 offset 30,40", "auxclick b1/0 30,40 offset 30,40"};
  for (bool queued : {false, true}) {
    auto engine = start();
    JSInput::getInstance()->setTouchMode(queued);
    auto& runtime = engine->runtime();
    auto mouseFinger = [&](int action, int x, int y) { runtime.sendTouchEvent(touch(action, 0, x, y), 1.0f, 0, 0); };
    runtime.sendMouseEvent({kMouseMove, 5, 6, 0, 0});
    runtime.sendMouseEvent({kMouseDown, 5, 6, 0, 1});
    mouseFinger(0, 5, 6);
    runtime.sendMouseEvent({kMouseDown, 5, 6, 2, 3});
    runtime.sendMouseEvent({kMouseMove, 9, 16, 0, 3});
    mouseFinger(2, 9, 16);
    runtime.sendMouseEvent({kMouseUp, 9, 16, 2, 1});
    runtime.sendMouseEvent({kMouseUp, 9, 16, 0, 0});
    mouseFinger(1, 9, 16);
    runtime.sendMouseEvent({kMouseDown, 5, 6, 0, 1}); // a second press soon after, beside the first
    mouseFinger(0, 5, 6);
    runtime.sendMouseEvent({kMouseUp, 5, 6, 0, 0});
    mouseFinger(1, 5, 6);
    runtime.sendMouseEvent({kMouseDown, 30, 40, 1, 4}); // the middle button
    runtime.sendMouseEvent({kMouseUp, 30, 40, 1, 0});
    EXPECT_EQ(events(*engine, expected.size()), expected) << (queued ? "queued" : "posted");
    JSInput::getInstance()->setTouchMode(false);
  }
}

TEST_P(BrowserInput, TheHostsBlurAndFocusChangeTheDocumentsVisibility) {
  auto engine = start();
  auto callSlot = [](JMScriptRuntime::Slot slot) {
    JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
    runtime->postToScriptThread([runtime, slot] { runtime->slot(slot).callNoArgs(); });
  };
  callSlot(JMScriptRuntime::kBlur);
  callSlot(JMScriptRuntime::kBlur);
  callSlot(JMScriptRuntime::kFocus);
  std::vector<std::string> expected = {"visibilitychange hidden true", "visibilitychange visible false"};
  EXPECT_EQ(events(*engine, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserInput, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
