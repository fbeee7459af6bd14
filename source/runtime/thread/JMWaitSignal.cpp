#include "JMWaitSignal.h"

namespace zelo {

void JMWaitSignal::setCount(int count) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count.store(count, std::memory_order_release);
  }
  // Woken outside the lock so the waiter does not wake into a held mutex.
  m_condition.notify_all();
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
