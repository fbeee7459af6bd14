/*
 * Drives ticks and posted tasks on the thread that calls run; other threads reach it through the
 * mutex, the condition variable and the atomic flags. run does not clear the stop flag, so one set
 * beforehand ends it after a single tick.
 */
#include "JMScriptRunLoop.h"

#include <algorithm>

namespace zelo {

void JMScriptRunLoop::run(const std::function<void()>& tick,
                          const std::function<Clock::time_point()>& restingUntil) {
  m_running = true;
  auto next = Clock::now() + kTickInterval;
  // A stop ends the rest: the loop ends after one more tick.
  auto due = [&] { return restingUntil && !m_stop ? std::max(next, restingUntil()) : next; };
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // The predicate catches a post or wake that came before the wait began.
      m_wake.wait_until(lock, due(), [this] { return !m_posted.empty() || m_woken; });
      m_woken = false;
    }
    runPosted();
    if (Clock::now() < due()) continue;
    next += kTickInterval;
    auto now = std::chrono::steady_clock::now();
    // A tick due at 16 ms but reached at 40 would be next due at 32, already past; it moves to 56.
    if (next < now) next = now + kTickInterval; // a slow frame does not cause a burst
    tick();
    if (m_stop) break;
  }
  std::deque<Task> dropped;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_posted);
  }
  m_running = false;
}

void JMScriptRunLoop::runPosted() {
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_posted.empty()) return;
      task = std::move(m_posted.front());
      m_posted.pop_front();
    }
    // Runs without the lock, so a task may itself post; that task runs in this same pass.
    if (!m_stop && task) task();
  }
}

void JMScriptRunLoop::post(Task task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(std::move(task));
  }
  m_wake.notify_one();
}

void JMScriptRunLoop::wake() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken = true;
  }
  m_wake.notify_one();
}

void JMScriptRunLoop::stop() {
  m_stop = true;
  wake();
}

void JMScriptRunLoop::setStopFlag(bool stop) {
  m_stop = stop;
  wake();
}

} // namespace zelo
