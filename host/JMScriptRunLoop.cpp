#include "JMScriptRunLoop.h"

namespace zelo {

void JMScriptRunLoop::run(const std::function<void()>& tick) {
  m_running = true;
  auto next = std::chrono::steady_clock::now() + kTickInterval;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait_until(lock, next, [this] { return !m_posted.empty(); });
    }
    runPosted();
    if (std::chrono::steady_clock::now() < next) continue;
    next += kTickInterval;
    auto now = std::chrono::steady_clock::now();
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

void JMScriptRunLoop::stop() {
  m_stop = true;
  m_wake.notify_one();
}

void JMScriptRunLoop::setStopFlag(bool stop) {
  m_stop = stop;
  m_wake.notify_one();
}

} // namespace zelo
