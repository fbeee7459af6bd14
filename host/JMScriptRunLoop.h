#pragma once
// The script thread's run loop in thread mode 2: a steady 16 ms timer that
// calls the tick, one-shot posted tasks run between ticks, and a stop flag.
// While the frame task rests the timer waits for the rest's end or a wake.
// The post queue exists before the loop runs, so nothing posted between the
// driver's start and the loop's first turn is lost.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace zelo {

class JMScriptRunLoop {
public:
  using Task = std::function<void()>;
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kTickInterval{16};

  // Thread: script. Runs ticks and posted tasks until a tick ends with the
  // stop flag set; tasks still queued then are dropped (they belong to the
  // context that is going away). restingUntil, when given, says until when
  // the ticks wait (a time in the past: they do not).
  void run(const std::function<void()>& tick,
           const std::function<Clock::time_point()>& restingUntil = {});
  // Thread: any. The loop looks again at once whether a tick is due.
  void wake();
  // Thread: any. The task runs once at the loop's next turn, unless the
  // stop flag is set by then.
  void post(Task task);
  // Thread: any.
  void stop();
  void setStopFlag(bool stop);
  bool stopFlag() const { return m_stop.load(); }
  // Thread: any. True while run() is inside its loop.
  bool running() const { return m_running.load(); }

private:
  void runPosted();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Task> m_posted;
  bool m_woken = false;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
};

} // namespace zelo
