/*
 * Runs a consumer body on a JMDataThread and checks the queue between it and the pushing threads.
 * The body blocks in popData until an item comes or stop wakes it. The wait signal counts the
 * queued items, and both survive a stop, so a later start can go on with what was left.
 */
#include "JMDataThread.h"
#include "ThreadTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace zelo;
using zelo::test::currentThreadName;
using zelo::test::eventually;

struct Item {
  int producer;
  int sequence;
};

// A consumer body of the kind the download threads run: pop until a stop
// wakes it with nothing queued.
class Consumer {
public:
  explicit Consumer(JMDataThread<Item>& thread) : m_thread(thread) {}
  // The body holds a pointer to this Consumer, which must outlive the running thread. m_stop is
  // tested before popData, so setting it early leaves the queue untouched.
  std::function<void()> body() {
    return [this] {
      Item item;
      while (!m_stop.load() && m_thread.popData(item)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_taken.push_back(item);
      }
    };
  }
  // Returns a copy under the lock, as tests poll it while the body is still adding.
  std::vector<Item> taken() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
  }
  std::atomic<bool> m_stop{false};

private:
  JMDataThread<Item>& m_thread;
  std::mutex m_mutex;
  std::vector<Item> m_taken;
};

TEST(JMDataThread, ManyProducersKeepEachOnesOrder) {
  JMDataThread<Item> thread;
  Consumer consumer(thread);
  EXPECT_EQ(thread.start(consumer.body()), 1);
  constexpr int kProducers = 6, kItems = 2000;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kItems; ++i) thread.pushData({p, i});
    });
  }
  for (std::thread& t : producers) t.join();
  ASSERT_TRUE(eventually([&] { return consumer.taken().size() == kProducers * kItems; }));
  std::map<int, int> next;
  // A missing map entry starts at 0, so each producer must count 0, 1, 2 and so on, however the
  // producers interleave.
  for (const Item& item : consumer.taken()) EXPECT_EQ(item.sequence, next[item.producer]++);
  EXPECT_EQ(thread.waitSignal().getCount(), 0);
  thread.stop();
}

TEST(JMDataThread, ItemsLeftAtStopAreTakenAfterRestartWithoutANewPush) {
  JMDataThread<Item> thread;
  Consumer consumer(thread);
  for (int i = 0; i < 3; ++i) thread.pushData({0, i});
  EXPECT_EQ(thread.waitSignal().getCount(), 3); // pushed before start
  consumer.m_stop = true; // the body returns at once, leaving the queue
  thread.start(consumer.body());
  thread.stop();
  // The count must still match the three queued items; otherwise the restarted body would block
  // with work waiting.
  EXPECT_EQ(thread.waitSignal().getCount(), 3);
  EXPECT_TRUE(consumer.taken().empty());

  consumer.m_stop = false;
  thread.start(consumer.body());
  ASSERT_TRUE(eventually([&] { return consumer.taken().size() == 3; }));
  thread.stop();
}

TEST(JMDataThread, NamesItsThreadAndKnowsItself) {
  JMDataThread<int> thread;
  thread.setName("download thread with a long name");
  std::string name;
  void* self = nullptr;
  thread.start([&] {
    name = currentThreadName();
    self = currentDataThread();
  });
  // Stop waits for the body to return, so the plain variables can be read without a lock.
  thread.stop();
  // Linux limits a thread name to 15 characters, which cuts the name here.
  EXPECT_EQ(name, "download thread");
  EXPECT_EQ(self, &thread);
  EXPECT_EQ(currentDataThread(), nullptr);
}

TEST(JMDataThread, StopWakesAnIdleConsumer) {
  JMDataThread<Item> thread;
  Consumer consumer(thread);
  thread.start(consumer.body());
  // Gives the consumer time to block in popData before the stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  thread.stop(); // returns only once the body returned
  EXPECT_FALSE(thread.isRunning());
  // Stopping a stopped thread must return too.
  thread.stop();
}

} // namespace
