/*
 * Posts tasks through a JMThreadCmdMgr and watches what reaches the worker behind it. The manager
 * passes a task to the worker set for a slot, and postToScriptThread uses slot 0. Tasks are
 * dropped when the slot has no worker or the manager is stopped; reset opens it again but forgets
 * the targets, so setTarget must follow.
 */
#include "JMThreadCmdMgr.h"
#include "JMWorkerThread.h"
#include "ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::test::eventually;

// Counts the tasks that reach the worker.
class CountingWorker : public JMWorkerThread {
public:
  // Counts on the posting thread before the task is queued, so a test can check the number without
  // waiting for the worker.
  void post(Task task) override {
    ++m_received;
    JMWorkerThread::post(std::move(task));
  }
  std::atomic<int> m_received{0};
};

TEST(JMThreadCmdMgr, PostsReachOnlyASetTargetOfAnOpenManager) {
  std::atomic<int> ran{0};
  CountingWorker worker;
  worker.start();
  JMThreadCmdMgr mgr;
  auto task = [&] { ++ran; };

  mgr.postToScriptThread(task); // no target yet
  mgr.setTarget(0, &worker);
  mgr.postToTarget1(task);
  mgr.postToTarget2(task);
  // Slot 7 was not set either; the post is dropped without an error.
  mgr.postToTarget(7, task);
  EXPECT_EQ(worker.m_received.load(), 0);

  mgr.postToScriptThread(task);
  ASSERT_TRUE(eventually([&] { return ran.load() == 1; }));

  mgr.stop();
  EXPECT_TRUE(mgr.isStopped());
  mgr.postToScriptThread(task);
  mgr.reset(); // open again, but without a target
  EXPECT_FALSE(mgr.isStopped());
  mgr.postToScriptThread(task);
  // Still 1: neither the post after stop nor the one after reset came through.
  EXPECT_EQ(worker.m_received.load(), 1);

  mgr.setTarget(0, &worker);
  mgr.postToScriptThread(task);
  ASSERT_TRUE(eventually([&] { return ran.load() == 2; }));
  worker.stop();
}

TEST(JMThreadCmdMgr, TasksRunInPostingOrderWithTheWorkersOwn) {
  std::mutex mutex;
  std::vector<int> order;
  JMWorkerThread worker;
  worker.setLoopFunc([] {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return true;
  });
  JMThreadCmdMgr mgr;
  mgr.setTarget(0, &worker);
  auto record = [&](int v) {
    // v is copied because the task runs after record has returned; the mutex and the list are
    // shared by reference.
    return [&, v] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(v);
    };
  };
  mgr.postToScriptThread(record(1));
  worker.post(record(2));
  mgr.postToScriptThread(record(3));
  // The worker starts only now, so all three tasks are already queued and their order does not
  // depend on timing.
  worker.start();
  ASSERT_TRUE(eventually([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return order.size() == 3;
  }));
  worker.stop();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Four threads keep posting across the stop. A post that got past the check must have reached the
// worker before stop returns, or the count would still grow afterwards.
TEST(JMThreadCmdMgr, NothingReachesTheWorkerOnceStopReturns) {
  CountingWorker worker;
  worker.start();
  JMThreadCmdMgr mgr;
  mgr.setTarget(0, &worker);
  std::atomic<bool> quit{false};
  std::atomic<int> attempts{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p) {
    posters.emplace_back([&] {
      while (!quit.load()) {
        mgr.postToScriptThread([] {});
        ++attempts;
      }
    });
  }
  ASSERT_TRUE(eventually([&] { return worker.m_received.load() > 100; }));
  mgr.stop();
  int atStop = worker.m_received.load();
  int attemptsAtStop = attempts.load();
  // A thousand further attempts make sure that the posters really ran against the stopped manager.
  ASSERT_TRUE(eventually([&] { return attempts.load() > attemptsAtStop + 1000; }));
  quit = true;
  for (std::thread& t : posters) t.join();
  EXPECT_EQ(worker.m_received.load(), atStop);
  worker.stop();
}

} // namespace
