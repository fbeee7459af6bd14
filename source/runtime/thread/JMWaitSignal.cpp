#include "JMWaitSignal.h"

namespace zelo {

void JMWaitSignal::setCount(int count) {
  // Woken outside the lock so the waiter does not wake into a held mutex.
  if (storeCount(count)) wakeAll();
}

bool JMWaitSignal::storeCount(int count) {
  // A waiter tests the count under the lock; replacing a value by one on
  // the same side of zero cannot change what that test decides, so no
  // wake-up can be lost by skipping the lock. The exchange fails when
  // another thread changed the count meanwhile, and the test is redone.
  int old = m_count.load(std::memory_order_acquire);
  while ((old >= 1) == (count >= 1)) {
    if (m_count.compare_exchange_weak(old, count, std::memory_order_acq_rel)) return false;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_count.store(count, std::memory_order_release);
  return true;
}

bool JMWaitSignal::waitUntilPositive() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_condition.wait(lock, [this] { return m_stopped || m_count.load(std::memory_order_relaxed) >= 1; });
  return m_stopped;
}

bool JMWaitSignal::waitUntilZero() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_condition.wait(lock, [this] { return m_stopped || m_count.load(std::memory_order_relaxed) <= 0; });
  return m_stopped;
}

template <typename Reached>
JMWaitResult JMWaitSignal::waitUntil(Deadline deadline, Reached reached) {
  std::unique_lock<std::mutex> lock(m_mutex);
  bool done = m_condition.wait_until(lock, deadline, [&] { return m_stopped || reached(); });
  if (m_stopped) return JMWaitResult::Stopped;
  return done ? JMWaitResult::Reached : JMWaitResult::TimedOut;
}

JMWaitResult JMWaitSignal::waitUntilPositiveUntil(Deadline deadline) {
  return waitUntil(deadline, [this] { return m_count.load(std::memory_order_relaxed) >= 1; });
}

JMWaitResult JMWaitSignal::waitUntilZeroUntil(Deadline deadline) {
  return waitUntil(deadline, [this] { return m_count.load(std::memory_order_relaxed) <= 0; });
}

void JMWaitSignal::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
  }
  m_condition.notify_all();
}

void JMWaitSignal::reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stopped = false;
  m_count.store(0, std::memory_order_release);
}

} // namespace zelo
