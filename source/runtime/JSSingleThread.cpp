/*
 * Collects posted tasks and, on each runOnce, runs the waiting batch and then the loop function.
 * Making or releasing the context empties the queue first, so tasks already waiting do not reach
 * another context.
 */
#include "JSSingleThread.h"

#include "JMLog.h"

namespace zelo {

JSSingleThread::~JSSingleThread() {
  clearTasks();
  m_holder.release();
}

void JSSingleThread::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_tasks.push_back(std::move(task));
}

void JSSingleThread::on(int type, Listener listener, JMWorkerThread*) {
  if (type == 0) {
    m_onStart = std::move(listener);
  } else if (type == 1) {
    m_onStop = std::move(listener);
  } else {
    JM_LOG_ERROR("JSSingleThread on() event type error");
  }
}

void JSSingleThread::start() { m_onStart(nullptr); }
void JSSingleThread::stop() { m_onStop(nullptr); }

void JSSingleThread::initContext(int) {
  clearTasks();
  m_holder.create();
}

void JSSingleThread::releaseContext() {
  clearTasks();
  m_holder.release();
}

bool JSSingleThread::runOnce() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    tasks.swap(m_tasks);
  }
  // The lock is free again here, so a task may call post; what it adds waits for the next runOnce.
  for (auto& task : tasks) task();
  return m_loop();
}

void JSSingleThread::clearTasks() {
  // Declared before the lock, so the tasks are destroyed after it is released and a destructor
  // that posts cannot deadlock.
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(m_mutex);
  dropped.swap(m_tasks);
}

} // namespace zelo
