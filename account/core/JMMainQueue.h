#pragma once
// The account platform's main thread: every request is issued on it and every
// reply callback runs on it. Workers post tasks; the host (or a test) drains
// them on the thread that owns the platform.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace zelo {

class JMMainQueue {
public:
  using Task = std::function<void()>;

  // Thread: any.
  void post(Task task);
  // Thread: main. Called on the posting thread after each post, so a host
  // loop that sleeps until something happens drains the queue; none: null.
  void setPostHook(std::function<void()> hook);
  // Thread: main. Runs the tasks queued so far; returns how many ran.
  size_t runPending();
  // Thread: main. Runs tasks as they come until done() holds or the time is
  // up; true when done() held.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Task> m_tasks;
  std::function<void()> m_postHook;
};

} // namespace zelo
