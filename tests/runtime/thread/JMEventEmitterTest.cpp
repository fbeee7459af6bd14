/*
 * Registers listeners per event id and checks where and in which order emit runs them. Without a
 * worker they run inside emit, on the calling thread; with one they are posted to it. An id
 * outside the emitter's range makes both on and emit throw an int.
 */
#include "JMEventEmitter.h"
#include "JMWorkerThread.h"
#include "ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::test::eventually;

// Two slots make 0 and 1 the valid ids, so 2 is the first bad one.
class TwoSlotEmitter : public JMEventEmitter {
public:
  TwoSlotEmitter() : JMEventEmitter(2) {}
};

TEST(JMEventEmitter, ListenersRunInRegistrationOrderOnTheEmittingThread) {
  TwoSlotEmitter emitter;
  std::vector<std::string> calls;
  auto caller = std::this_thread::get_id();
  emitter.on(1, [&](std::shared_ptr<JMEventBase> e) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    calls.push_back("first:" + std::to_string(e->m_eventId));
  });
  emitter.on(1, [&](std::shared_ptr<JMEventBase>) { calls.push_back("second"); });
  // Id 0 has no listener, which is what false reports.
  EXPECT_FALSE(emitter.emit(std::make_shared<JMEventBase>(0)));
  EXPECT_TRUE(emitter.emit(std::make_shared<JMEventBase>(1)));
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second"}));
}

TEST(JMEventEmitter, ListenerMayRegisterListenersWhileRunning) {
  TwoSlotEmitter emitter;
  int added = 0;
  emitter.on(0, [&](std::shared_ptr<JMEventBase>) {
    emitter.on(0, [&](std::shared_ptr<JMEventBase>) { ++added; });
  });
  EXPECT_TRUE(emitter.emit(std::make_shared<JMEventBase>(0)));
  EXPECT_EQ(added, 0); // the list was copied before the listeners ran
  // The second emit runs the listener added by the first and registers another one, which again
  // has to wait, so added is 1 and not 2.
  emitter.emit(std::make_shared<JMEventBase>(0));
  EXPECT_EQ(added, 1);
}

TEST(JMEventEmitter, BadEventIdThrowsMinusOne) {
  TwoSlotEmitter emitter;
  testing::internal::CaptureStdout();
  int thrown = 0;
  try {
    emitter.on(2, [](std::shared_ptr<JMEventBase>) {});
  } catch (int code) {
    thrown = code;
  }
  EXPECT_EQ(thrown, -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "监听错误的对象\n");

  testing::internal::CaptureStdout();
  // The id is refused whatever the listener is, here a null one.
  EXPECT_THROW(emitter.on(-1, nullptr), int);
  EXPECT_THROW(emitter.emit(std::make_shared<JMEventBase>(5)), int);
  EXPECT_THROW(emitter.emit(std::make_shared<JMEventBase>(-1)), int);
  // Ends the capture, which keeps the messages of the three calls out of the test output.
  testing::internal::GetCapturedStdout();
}

TEST(JMEventEmitter, ListenerWithAWorkerRunsOnThatWorker) {
  std::atomic<JMWorkerThread*> ranOn{nullptr};
  TwoSlotEmitter emitter;
  JMWorkerThread worker;
  worker.start();
  emitter.on(0, [&](std::shared_ptr<JMEventBase>) { ranOn = JMWorkerThread::current(); }, &worker);
  EXPECT_TRUE(emitter.emit(std::make_shared<JMEventBase>(0)));
  // True from emit does not mean that the listener has finished, so the test waits for the worker
  // to store its pointer.
  ASSERT_TRUE(eventually([&] { return ranOn.load() != nullptr; }));
  EXPECT_EQ(ranOn.load(), &worker);
  worker.stop();
}

} // namespace
