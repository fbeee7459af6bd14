// Input through the touch filter: the filter's rules from a replay, then
// touches, device records and queue mode end to end.
#include "EngineFixture.h"
#include "JMInputEvents.h"
#include "JMScriptRuntime.h"
#include "JMTouchFilter.h"
#include "JSInput.h"

#include <cstring>

using zelo::inputEvent;
using zelo::JMRawTouches;
using zelo::JMTouchFilter;
using zelo::JSInput;
using zelo::test::Engine;

namespace {

// Builds one raw record from {id, x, y} triples; the fields not set here stay zero.
JMRawTouches record(int action, std::vector<std::array<int, 3>> touches) {
  JMRawTouches r{};
  r.action = action;
  r.count = static_cast<int>(touches.size());
  for (size_t i = 0; i < touches.size(); ++i) {
    r.ids[i] = touches[i][0];
    r.xs[i] = touches[i][1];
    r.ys[i] = touches[i][2];
  }
  return r;
}

// A copy of the event fields a test compares. The name is held as a std::string, so it stays valid
// after the filter's callback has returned.
struct Sent {
  std::string name;
  int type, id, x, y, action;
  bool operator==(const Sent&) const = default;
};

// Lets GoogleTest print a readable event when two lists differ.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << s.name << "/" << s.type << " id " << s.id << " (" << s.x << "," << s.y << ") a"
             << s.action;
}

// Each test gets a new fixture, so it starts with a filter that tracks no touch and an empty list.
class Filter : public testing::Test {
protected:
  // The callback writes to m_sent, which is constructed after the filter, so the filter may only
  // be fed once the fixture is complete.
  JMTouchFilter m_filter{[this](const inputEvent& e) {
    m_sent.push_back({e.name, e.type, e.touchId, e.x, e.y, e.action});
    return true;
  }};
  std::vector<Sent> m_sent;
};

// A touch that has only started is held back while it stays within 10 points of its start in both
// directions. The first move beyond that marks it as moving, and from then on each change of
// position is sent.
TEST_F(Filter, SmallMovesOfAFreshTouchAreHeldBack) {
  m_filter.filter(record(0, {{3, 100, 100}}), 0, 1.0f);
  m_filter.filter(record(2, {{3, 110, 90}}), 0, 1.0f);  // 10 in each direction: held
  m_filter.filter(record(2, {{3, 111, 100}}), 0, 1.0f); // 11: sent, now moving
  m_filter.filter(record(2, {{3, 112, 100}}), 0, 1.0f); // moving: every change
  m_filter.filter(record(2, {{3, 112, 100}}), 0, 1.0f); // same place: nothing
  // An end is sent although the position did not change, and it frees the touch's slot.
  m_filter.filter(record(1, {{3, 112, 100}}), 0, 1.0f);
  m_filter.filter(record(2, {{3, 113, 100}}), 0, 1.0f); // no slot after action 1: sent
  EXPECT_EQ(m_sent, (std::vector<Sent>{{"touchstart", 1, 3, 100, 100, 0},
                                       {"touchmove", 2, 3, 111, 100, 2},
                                       {"touchmove", 2, 3, 112, 100, 2},
                                       {"touchend", 3, 3, 112, 100, 1},
                                       {"touchmove", 2, 3, 113, 100, 2}}));
}

TEST_F(Filter, ScalingOffsetAndIdsAboveTen) {
  // The offset is added to y after scaling: 20 * 1.5 + 5 = 35, not (20 + 5) * 1.5. Id 42 is
  // reported as 0.
  m_filter.filter(record(0, {{42, 10, 20}}), 5, 1.5f);
  // Scaled x is -8 and is raised to 0. Action 5 is also named touchstart but carries type 4
  // instead of 1.
  m_filter.filter(record(5, {{1, -4, 7}}), 0, 2.0f);
  EXPECT_EQ(m_sent, (std::vector<Sent>{{"touchstart", 1, 0, 15, 35, 0},
                                       {"touchstart", 4, 1, 0, 14, 5}}));
}

// The filter tracks ten touches. Ids 0 to 9 fill the slots, so id 10 has none and its moves cannot
// be compared with an earlier position.
TEST_F(Filter, EleventhTouchIsSentUnfiltered) {
  for (int id = 0; id < 11; ++id) m_filter.filter(record(id ? 5 : 0, {{id, id, 0}}), 0, 1.0f);
  // Drops the eleven start events, leaving only what follows to compare.
  m_sent.clear();
  m_filter.filter(record(2, {{10, 11, 1}}), 0, 1.0f); // no slot: a 1-point move is sent
  m_filter.filter(record(2, {{9, 10, 1}}), 0, 1.0f);  // has a slot: held back
  // Action 6 ends touch 9 and frees its slot, which the next start of id 10 takes over.
  m_filter.filter(record(6, {{9, 9, 0}}), 0, 1.0f);
  m_filter.filter(record(5, {{10, 50, 50}}), 0, 1.0f); // the freed slot takes it
  m_filter.filter(record(2, {{10, 51, 50}}), 0, 1.0f); // now filtered
  EXPECT_EQ(m_sent, (std::vector<Sent>{{"touchmove", 2, 10, 11, 1, 2},
                                       {"touchend", 5, 9, 9, 0, 6},
                                       {"touchstart", 4, 10, 50, 50, 5}}));
}

// Collects three touch events before it alerts, so a test compares count, order and arguments in
// one string. READY is raised last, once both handlers are set.
const char* kTouchProbe = R"JS(
var got = [];
morix.setTouchEvtFunction(function (action, id, name, x, y) {
  got.push([action, id, name, x, y].join(' '));
  if (got.length === 3) alert('TOUCHES ' + got.join('|'));
});
morix.setDeviceMotionEvtFunction(function (name, a, b, c) {
  alert('MOTION ' + name + (a === undefined ? '' : ' ' + [a, b, c].join(' ')));
});
alert('READY');
)JS";

TEST(InputEndToEnd, TouchesReachTheHandler) {
  // JSInput is shared by the whole process, so the mode is set here instead of relying on what an
  // earlier test left.
  JSInput::getInstance()->setTouchMode(false);
  Engine engine(2, {{"main.js", kTouchProbe}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); }));
  engine.runtime().sendTouchEvent(record(0, {{1, 10, 10}}), 1.0f, 0);
  // The 30-point step is above the filter's limit of 10; a smaller one would be held back and the
  // third event would not come.
  engine.runtime().sendTouchEvent(record(2, {{1, 40, 10}}), 1.0f, 0);
  engine.runtime().sendTouchEvent(record(1, {{1, 40, 10}}), 1.0f, 0);
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("TOUCHES "); }));
  EXPECT_EQ(engine.alertsWith("TOUCHES ")[0],
            "0 1 touchstart 10 10|2 1 touchmove 40 10|1 1 touchend 40 10");
}

// In queue mode the handler gets the literal word 'type' where the direct mode passes the event
// name.
TEST(InputEndToEnd, QueueModeDeliversAtTheFrameWithTheNameType) {
  Engine engine(1, {{"main.js", std::string("morixConfig.setTouchMode(true);\n") + kTouchProbe}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); }));
  // y is action * 20, so start, move and end carry 0, 40 and 20, and the expected string shows
  // that they kept their order. The step from 0 to 40 also passes the filter.
  for (int action : {0, 2, 1})
    engine.runtime().sendTouchEvent(record(action, {{2, 5, action * 20}}), 1.0f, 0);
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("TOUCHES "); }));
  EXPECT_EQ(engine.alertsWith("TOUCHES ")[0], "0 2 type 5 0|2 2 type 5 40|1 2 type 5 20");
  // Puts the shared JSInput back into direct mode for the tests that follow.
  JSInput::getInstance()->setTouchMode(false);
}

// The ten motion values land in the array of the last setBuffer call: acceleration, acceleration
// including gravity, rotation rate, then the interval. The handler therefore reads words instead
// of its arguments, while orientation arrives as arguments.
TEST(InputEndToEnd, DeviceRecordsWithAndWithoutAMotionBuffer) {
  const char* game = R"JS(
var words = new Float32Array(10);
morix.setDeviceMotionEvtFunction(function (name, a, b, c) {
  if (name === 'devicemotion') alert('MOTION ' + Array.prototype.join.call(words, ' '));
  else alert('ORIENT ' + [a, b, c].join(' '));
});
morix.setBuffer(new Float32Array(9));
morix.setBuffer(words);
alert('READY');
)JS";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); }));
  zelo::DeviceMotionEvent motion{};
  // The handler chooses its branch by this name; the orientation record leaves its own handling to
  // the else branch.
  strcpy(motion.name, "devicemotion");
  motion.type = 15;
  for (int i = 0; i < 3; ++i) {
    motion.rotationRate[i] = 1 + i;
    motion.acceleration[i] = 4 + i;
    motion.accelerationIncludingGravity[i] = 7 + i;
  }
  motion.interval = 16.5f;
  zelo::JMScriptRuntime::getInstance()->onDeviceMotion(motion);
  zelo::DeviceOrientationEvent orientation{};
  orientation.type = 16;
  orientation.alpha = 1;
  orientation.beta = 2;
  orientation.gamma = 3;
  zelo::JMScriptRuntime::getInstance()->onDeviceOrientation(orientation);
  // The same record with type 18 is refused, and the single MOTION alert below confirms that
  // nothing more was delivered.
  motion.type = 18;
  EXPECT_FALSE(JSInput::getInstance()->onDeviceMotion(motion));
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("ORIENT "); }));
  EXPECT_EQ(engine.alertsWith("MOTION "), std::vector<std::string>{"4 5 6 7 8 9 1 2 3 16.5"});
  EXPECT_EQ(engine.alertsWith("ORIENT "), std::vector<std::string>{"1 2 3"});
}

} // namespace

namespace {

// The memory warning has no visible result for the script; the test only shows that the network
// event sent after it still arrives.
TEST(HostEvents, NetworkChangeAndMemoryWarningReachTheScriptThread) {
  const char* game = "morix.setNetworkEvtFunction(function (state) { alert('NET ' + state); });"
                     "alert('READY');";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("READY"); }));
  engine.runtime().didReceiveMemoryWarning();
  engine.runtime().networkStateChange();
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("NET "); }));
  std::string state = engine.alertsWith("NET ")[0];
  // The state depends on the machine running the test, so both values are accepted.
  EXPECT_TRUE(state == "0" || state == "5") << state;
}

} // namespace
