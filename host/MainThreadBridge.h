#pragma once
// Carries requests from any thread to the host's main thread. Posting never
// waits; the main loop drains the queue once per refresh, before it renders,
// and runs the requests in posting order. Each request owns copies of its
// parameters, so the caller may free its own at once.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelo {

class MainThreadBridge {
public:
  using Task = std::function<void()>;

  // Thread: main (the thread that will drain).
  MainThreadBridge();
  // Thread: any.
  void post(Task task);
  // Thread: main. Runs what was queued before the call; tasks posted while
  // it runs wait for the next drain. Returns how many ran.
  size_t drain();
  // Thread: any.
  bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }
  // Thread: main. Drops what is queued (engine destroy).
  void clear();

  // The main loop's wait for its next refresh: a post or a wake ends it.
  // Thread: main.
  void waitUntil(std::chrono::steady_clock::time_point deadline);
  // Thread: main. While resting (before it looks whether it may wait
  // longer than a refresh, until the wait is over) a post or a wake ends the
  // wait, and calls the waker: the window's loop waits in GTK, not here.
  void setResting(bool resting);
  void setWaker(std::function<void()> waker);
  // Thread: any.
  void wakeMainThread();

private:
  std::mutex m_mutex;
  std::vector<Task> m_queue;
  std::condition_variable m_wake;
  bool m_woken = false;
  bool m_resting = false;
  std::function<void()> m_waker;
  std::thread::id m_mainThread;
};

} // namespace zelo
