/*
 * Hands tasks from other threads to the main one. The mutex guards the queue and the hook but is
 * not held while either runs, so both may post again without a deadlock.
 */
#include "JMMainQueue.h"

namespace zelo {

void JMMainQueue::post(Task task) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    hook = m_postHook;
  }
  m_ready.notify_all();
  if (hook) hook();
}

void JMMainQueue::setPostHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_postHook = std::move(hook);
}

size_t JMMainQueue::runPending() {
  std::deque<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tasks posted while these run wait for the next call, so one call always works on a fixed
    // batch.
    tasks.swap(m_tasks);
  }
  for (Task& task : tasks) task();
  return tasks.size();
}

bool JMMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // On time-out the condition gets one last look.
      if (!m_ready.wait_until(lock, deadline, [this] { return !m_tasks.empty(); })) return done();
    }
    runPending();
  }
  return true;
}

} // namespace zelo
