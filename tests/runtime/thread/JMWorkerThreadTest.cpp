/*
 * Tests a worker thread in its two modes: running posted tasks from a queue, and calling a loop
 * function again and again with the posted tasks run in between. Tasks and event handlers leave
 * their traces in a Journal or in atomics, which the test thread polls with eventually before it
 * checks them. Stopping matters to the order of steps: a stopped worker drops new posts, and tasks
 * still queued at the stop wait for the next start. Tests therefore wait for the work they expect
 * before calling stop.
 */
#include "JMLiveThreads.h"
#include "JMWorkerThread.h"
#include "ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::test::currentThreadName;
using zelo::test::eventually;

// Records what tasks saw, from whichever thread they ran on.
class Journal {
public:
  void add(int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.push_back(value);
  }
  // Returns a copy made under the lock, so a caller can compare it while the worker goes on
  // adding.
  std::vector<int> values() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }
  size_t size() { return values().size(); }

private:
  std::mutex m_mutex;
  std::vector<int> m_values;
};

TEST(JMWorkerThread, QueueModeRunsEveryProducersTasksInOrderOneAtATime) {
  constexpr int kProducers = 6, kTasks = 1500;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0}, foreign{0};
  std::mutex orderMutex;
  std::map<int, int> next;
  int outOfOrder = 0;
  std::atomic<int> done{0};
  JMWorkerThread worker;
  worker.setThreadName("image decode");
  worker.start();
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kTasks; ++i) {
        // p and i are captured by value because the task may run after the producer's loop has
        // moved on.
        worker.post([&, p, i] {
          // fetch_add returns the value before the increment, so anything but 0 means another task
          // was still between its add and its sub.
          if (running.fetch_add(1) != 0) ++overlaps;
          if (JMWorkerThread::current() != &worker) ++foreign;
          {
            std::lock_guard<std::mutex> lock(orderMutex);
            // A map entry starts at 0 and counts the tasks seen from that producer: its third task
            // carries i = 2 and must find 2 here.
            if (next[p]++ != i) ++outOfOrder;
          }
          running.fetch_sub(1);
          ++done;
        });
      }
    });
  }
  for (std::thread& t : producers) t.join();
  // All 9000 tasks (6 x 1500) must be through before the stop, which would leave queued ones
  // unrun.
  ASSERT_TRUE(eventually([&] { return done.load() == kProducers * kTasks; }));
  worker.stop();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(foreign.load(), 0);
  std::lock_guard<std::mutex> lock(orderMutex);
  EXPECT_EQ(outOfOrder, 0);
  // The test's own thread belongs to no worker.
  EXPECT_EQ(JMWorkerThread::current(), nullptr);
}

TEST(JMWorkerThread, TaskPostedBeforeStartRunsOnceStarted) {
  Journal journal;
  JMWorkerThread worker;
  worker.post([&] { journal.add(1); });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(journal.size(), 0u);
  worker.start();
  ASSERT_TRUE(eventually([&] { return journal.size() == 1; }));
  worker.stop();
}

TEST(JMWorkerThread, StoppedWorkerDropsPostsUntilStarted) {
  Journal journal;
  JMWorkerThread worker;
  worker.stop(); // never started: only marks it stopped
  EXPECT_TRUE(worker.isStopped());
  worker.post([&] { journal.add(1); });
  worker.start();
  worker.post([&] { journal.add(2); });
  // Tasks run in posting order, so had the first post survived, its 1 would be in the journal
  // ahead of the 2.
  ASSERT_TRUE(eventually([&] { return journal.size() == 1; }));
  EXPECT_EQ(journal.values(), std::vector<int>{2});
  worker.stop();
  worker.stop(); // again: nothing happens
  worker.post([&] { journal.add(3); });
  EXPECT_FALSE(worker.isStarted());
  EXPECT_EQ(journal.values(), std::vector<int>{2});
}

TEST(JMWorkerThread, TasksQueuedAtStopRunAfterRestartWithoutANewPost) {
  Journal journal;
  std::atomic<bool> entered{false}, release{false};
  JMWorkerThread worker;
  worker.start();
  // Holds the worker inside its first task, so that the 50 tasks posted next are certain to be
  // still queued when the stop comes.
  worker.post([&] {
    entered = true;
    while (!release.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    journal.add(0);
  });
  for (int i = 1; i <= 50; ++i) worker.post([&, i] { journal.add(i); });
  ASSERT_TRUE(eventually([&] { return entered.load(); }));
  // stop() needs its own thread, as it does not return while the first task is held and this
  // thread has to release it.
  std::thread stopper([&] { worker.stop(); });
  // The stopped mark is visible before stop() returns. Releasing the task only after seeing it
  // ensures that the worker finds the mark before it could take task 1.
  ASSERT_TRUE(eventually([&] { return worker.isStopped(); }));
  release = true;
  stopper.join();
  // The stop came while the first task ran: nothing after it was taken.
  EXPECT_EQ(journal.values(), std::vector<int>{0});

  // Starting again is enough to run the 50 left over: with the 0 from before, the journal reaches
  // 51 entries, 0 to 50 in order.
  worker.start();
  ASSERT_TRUE(eventually([&] { return journal.size() == 51; }));
  std::vector<int> expect(51);
  for (int i = 0; i <= 50; ++i) expect[i] = i;
  EXPECT_EQ(journal.values(), expect);
  worker.stop();
}

TEST(JMWorkerThread, StartAndStopEventsOnTheWorkersThread) {
  Journal journal;
  std::string startThreadName;
  std::atomic<JMWorkerThread*> startWorker{nullptr};
  JMWorkerThread worker;
  worker.setThreadName("JavaScript Main");
  worker.on(JMWorkerThread::kEventStart, [&](std::shared_ptr<JMEventBase> e) {
    startThreadName = currentThreadName();
    startWorker = JMWorkerThread::current();
    journal.add(e->m_eventId);
  });
  worker.on(JMWorkerThread::kEventStop, [&](std::shared_ptr<JMEventBase> e) {
    EXPECT_EQ(JMWorkerThread::current(), &worker);
    journal.add(e->m_eventId);
  });
  worker.start();
  worker.post([&] { journal.add(7); });
  // Two entries are the start event and the task; the stop event can only follow the stop below.
  ASSERT_TRUE(eventually([&] { return journal.size() == 2; }));
  worker.stop();
  // The start event's id is 0 and the stop event's is 1, with the task's 7 in between. The stop
  // handler has finished by the time stop() returns, so no polling is needed here.
  EXPECT_EQ(journal.values(), (std::vector<int>{0, 7, 1}));
  EXPECT_EQ(startThreadName, "JavaScript Main");
  EXPECT_EQ(startWorker.load(), &worker);
}

TEST(JMWorkerThread, LoopModeRunsCollectedTasksThenTheLoopFunction) {
  Journal journal;
  std::atomic<int> passes{0};
  std::atomic<bool> keepGoing{true}, hold{false}, holding{false}, stopEvent{false};
  JMWorkerThread worker;
  worker.setLoopFunc([&] {
    journal.add(-1);
    ++passes;
    // Tells the test that a pass has begun and is held, so posts made from then on fall within
    // that pass.
    holding = hold.load();
    while (hold.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    return keepGoing.load();
  });
  worker.on(JMWorkerThread::kEventStop, [&](std::shared_ptr<JMEventBase>) { stopEvent = true; });
  hold = true;
  worker.start();
  ASSERT_TRUE(eventually([&] { return holding.load(); }));
  for (int i = 1; i <= 3; ++i) worker.post([&, i] { journal.add(i); });
  hold = false;
  // A pass writes its -1 before it counts itself, so two passes guarantee that the second -1 is
  // already in the journal.
  ASSERT_TRUE(eventually([&] { return passes.load() >= 2; }));
  // Posted while a pass was running, all three run together in posting
  // order before the next call of the loop function.
  std::vector<int> values = journal.values();
  ASSERT_GE(values.size(), 5u);
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 5), (std::vector<int>{-1, 1, 2, 3, -1}));

  keepGoing = false; // a false result ends the loop by itself
  // The stop event arrives before stop() is called, which shows that the loop function's false
  // result ended the loop.
  ASSERT_TRUE(eventually([&] { return stopEvent.load(); }));
  worker.stop();
}

TEST(JMWorkerThread, LoopFunctionCannotBeSetAfterStart) {
  Journal journal;
  JMWorkerThread worker(true);
  EXPECT_TRUE(worker.isStarted());
  testing::internal::CaptureStdout();
  // The refusal prints its message to standard output and throws an int, hence the capture around
  // it.
  EXPECT_THROW(worker.setLoopFunc([] { return true; }), int);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "After the start of the thread,you can't set loopFunc again,Mainly afraid to call the "
            "first 'post',than call 'setLoopFunc' Cause tasks to spread between m_ThreadTasks and "
            "m_FuncQueue\n");
  worker.stop();
  // Allowed again once the worker is stopped. Returning false ends the loop after one pass, so the
  // journal holds a single entry.
  worker.setLoopFunc([&] {
    journal.add(1);
    return false;
  });
  worker.start();
  ASSERT_TRUE(eventually([&] { return journal.size() == 1; }));
  worker.stop();
}

TEST(JMWorkerThread, DestroyingARunningWorkerStopsIt) {
  std::atomic<bool> stopped{false};
  {
    // Declared before the worker and so destroyed after it, which keeps the flag valid for the
    // task; stopped lives outside the block to be read once the worker is gone.
    std::atomic<bool> ran{false};
    JMWorkerThread worker(true);
    worker.on(JMWorkerThread::kEventStop, [&](std::shared_ptr<JMEventBase>) { stopped = true; });
    worker.post([&] { ran = true; });
    ASSERT_TRUE(eventually([&] { return ran.load(); }));
  }
  EXPECT_TRUE(stopped.load());
}

// A worker counts among the live threads from its start until its thread
// has ended (the program checks the count as it ends).
TEST(JMWorkerThread, CountsAmongTheLiveThreadsUntilStopped) {
  auto live = [] {
    auto names = JMLiveThreads::running();
    return std::count(names.begin(), names.end(), "live check");
  };
  JMWorkerThread worker;
  worker.setThreadName("live check");
  worker.start();
  std::atomic<bool> ran{false};
  worker.post([&] { ran = true; });
  ASSERT_TRUE(eventually([&] { return ran.load(); }));
  EXPECT_EQ(live(), 1);
  worker.stop();
  EXPECT_EQ(live(), 0);
  worker.start();
  // Flips the flag back, so the wait below proves that the restarted thread ran a task and is
  // alive when counted.
  worker.post([&] { ran = false; });
  ASSERT_TRUE(eventually([&] { return !ran.load(); }));
  EXPECT_EQ(live(), 1);
}

} // namespace
