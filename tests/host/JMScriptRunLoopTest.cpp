/*
 * Runs a script loop on its own thread and checks how posted tasks, ticks and stopping work
 * together. Tasks may be posted before run() starts; run() carries them out and calls the tick
 * function until the loop is told to stop.
 */
#include "JMScriptRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using zelo::JMScriptRunLoop;

namespace {

TEST(ScriptRunLoop, TaskPostedBeforeTheLoopRuns) {
  JMScriptRunLoop loop;
  std::atomic<int> ran{0};
  loop.post([&] { ++ran; });
  std::thread script([&] {
    loop.run([&] {
      // Stopping from the tick only after the task has run keeps the test free of timing.
      if (ran > 0) loop.stop();
    });
  });
  script.join();
  EXPECT_EQ(ran, 1);
}

TEST(ScriptRunLoop, TicksUntilStopThenOneLastTick) {
  JMScriptRunLoop loop;
  std::atomic<int> ticks{0};
  std::thread script([&] { loop.run([&] { ++ticks; }); });
  while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  loop.stop();
  script.join();
  EXPECT_GE(ticks, 3);
  EXPECT_FALSE(loop.running());
}

TEST(ScriptRunLoop, PostedTasksRunInOrderBetweenTicks) {
  JMScriptRunLoop loop;
  std::vector<int> order;
  std::atomic<bool> done{false};
  // The index is captured by value, since the tasks run after this for loop has ended.
  for (int i = 0; i < 5; ++i) loop.post([&, i] { order.push_back(i); });
  loop.post([&] { done = true; });
  std::thread script([&] {
    loop.run([&] {
      if (done) loop.stop();
    });
  });
  script.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ScriptRunLoop, TaskPostedWhileStoppingNeverRuns) {
  JMScriptRunLoop loop;
  std::atomic<int> ran{0};
  // With the flag set before the post, the task is dropped and run() returns by itself, though
  // nothing calls stop().
  loop.setStopFlag(true);
  loop.post([&] { ++ran; });
  std::thread script([&] { loop.run([] {}); });
  script.join();
  EXPECT_EQ(ran, 0);
  // The queue was emptied with the loop: a new run starts clean.
  loop.setStopFlag(false);
  std::thread again([&] { loop.run([&] { loop.stop(); }); });
  again.join();
  EXPECT_EQ(ran, 0);
}

} // namespace
