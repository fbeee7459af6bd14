#pragma once
// Counting wait object: a consumer sleeps until the count turns positive
// (work queued, a frame ready) or back to zero (the frame taken), or until a
// stop request. The count's meaning is the owner's: a data thread keeps its
// queue length here, the render object its hand-over state 0, 1 or 2.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zelo {

enum class JMWaitResult { Reached, Stopped, TimedOut };

class JMWaitSignal {
public:
  JMWaitSignal() = default;
  JMWaitSignal(const JMWaitSignal&) = delete;
  JMWaitSignal& operator=(const JMWaitSignal&) = delete;

  // Thread: any. Stores the count and wakes every waiter.
  void setCount(int count);
  // Thread: any. setCount in two steps, for a caller that stores under its
  // own lock and wakes once it has released it, so a woken waiter does not
  // run straight into that lock. True when waiters must be woken: a change
  // that keeps the count on the same side of zero (3 to 4, 0 to -1) decides
  // no wait differently, so it is stored without the lock and wakes no one.
  bool storeCount(int count);
  void wakeAll() { m_condition.notify_all(); }
  // Thread: any. Sleeps while count < 1 and no stop is requested; returns
  // whether a stop was requested.
  bool waitUntilPositive();
  // Thread: any. Sleeps while count > 0 and no stop is requested; returns
  // whether a stop was requested.
  bool waitUntilZero();
  // Thread: any. The same two waits, giving up at the deadline.
  using Deadline = std::chrono::steady_clock::time_point;
  JMWaitResult waitUntilPositiveUntil(Deadline deadline);
  JMWaitResult waitUntilZeroUntil(Deadline deadline);
  // Thread: any, without waiting for the lock.
  int getCount() const { return m_count.load(std::memory_order_acquire); }
  // Thread: any. Wakes every waiter for good, until reset.
  void stop();
  // Thread: the owner, once no one waits: clears the stop and the count,
  // waking no one.
  void reset();

private:
  template <typename Reached>
  JMWaitResult waitUntil(Deadline deadline, Reached reached);

  std::condition_variable m_condition;
  std::atomic<int> m_count{0};
  bool m_stopped = false;
  std::mutex m_mutex;
};

} // namespace zelo
