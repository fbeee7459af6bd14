#pragma once
// Sees the window manager's close request while the main thread is stuck
// (a script in an endless loop in thread mode 1 never returns to GTK). The
// request is a client message on the window's own display connection, so
// only that connection can take it: Xlib is made thread-safe before GTK
// opens it, and this watcher takes the message off the queue only once the
// main thread has not polled for a while, so GTK sees every other close.
// A main thread waiting inside GTK's loop (an idle game may wait there for
// long) is not stuck; the watcher looks only as often as the main thread
// could become stuck.
//
// Thread: constructed and destroyed on the main thread; the handler runs on
// the watcher's own thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

typedef struct _XDisplay Display;

namespace zelo {

class JMHungCloseWatch {
public:
  // The main thread counts as stuck after this long without a poll.
  static constexpr std::chrono::milliseconds kStuckAfter{250};
  static constexpr std::chrono::milliseconds kLookEvery{50};

  // Call before the display connection is opened.
  static void prepareDisplay();

  JMHungCloseWatch(Display* display, unsigned long window, std::function<void()> onClose);
  ~JMHungCloseWatch();
  JMHungCloseWatch(const JMHungCloseWatch&) = delete;
  JMHungCloseWatch& operator=(const JMHungCloseWatch&) = delete;

  // Thread: main, every time it runs GTK's events.
  void polled();
  // Thread: main, around a wait inside GTK's loop.
  void setWaiting(bool waiting);

private:
  void watch();
  bool takeCloseRequest();

  Display* m_display;
  unsigned long m_window;
  unsigned long m_protocols;
  unsigned long m_delete;
  std::function<void()> m_onClose;
  std::atomic<int64_t> m_lastPoll;
  std::atomic<bool> m_waiting{false};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

} // namespace zelo
