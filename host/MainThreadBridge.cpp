/*
 * Queues tasks under a mutex and runs them outside it, so a task may itself post without deadlock.
 * The same mutex guards the flags that decide whether a post must also end the main loop's wait.
 */
#include "MainThreadBridge.h"

namespace zelo {

MainThreadBridge::MainThreadBridge() : m_mainThread(std::this_thread::get_id()) {}

void MainThreadBridge::post(Task task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(task));
  }
  wakeMainThread();
}

void MainThreadBridge::waitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The queue is checked as well as the flag, so a task posted before the wait began ends it at
  // once.
  m_wake.wait_until(lock, deadline, [this] { return m_woken || !m_queue.empty(); });
  m_woken = false;
  m_resting = false;
}

void MainThreadBridge::setResting(bool resting) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_resting = resting;
  m_woken = false;
}

void MainThreadBridge::setWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_waker = std::move(waker);
}

void MainThreadBridge::wakeMainThread() {
  std::function<void()> waker;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_resting) return; // the next refresh comes soon anyway
    m_woken = true;
    waker = m_waker;
  }
  // The lock is already released here, so the waker may call back into the bridge.
  m_wake.notify_one();
  if (waker) waker();
}

size_t MainThreadBridge::drain() {
  std::vector<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    tasks.swap(m_queue);
  }
  for (auto& task : tasks) {
    if (task) task();
  }
  return tasks.size();
}

void MainThreadBridge::clear() {
  // Declared before the lock, so the dropped tasks are destroyed after the mutex is released.
  std::vector<Task> dropped;
  std::lock_guard<std::mutex> lock(m_mutex);
  dropped.swap(m_queue);
}

} // namespace zelo
