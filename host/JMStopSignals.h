#pragma once
// SIGINT and SIGTERM for the morix program. The two signals are blocked in
// every thread and taken by one watcher thread with sigwait, so nothing runs
// inside a signal handler. A signal asks the main loop to stop; when the
// program has not finished its orderly stop within the grace time (a script
// stuck in a loop, a render call stuck in the driver), the watcher ends the
// process itself.
// Threads that libraries start while they load, before main, do not block
// the signals: a handler there only hands the signal on to the watcher.
// Thread: construct and finish() on the main thread, before any other
// thread of ours starts and after every other has been asked to stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelo {

class JMStopSignals {
public:
  static constexpr std::chrono::milliseconds kGrace{800};

  JMStopSignals();
  ~JMStopSignals();
  JMStopSignals(const JMStopSignals&) = delete;
  JMStopSignals& operator=(const JMStopSignals&) = delete;

  bool stopRequested() const { return m_signal.load() != 0; }
  // Thread: any. Stops the program as SIGTERM does (a window's close).
  void requestStop();
  // The orderly stop is over: the watcher ends without ending the process.
  void finish();

private:
  void watch();
  [[noreturn]] void endNow(int signal);

  std::atomic<int> m_signal{0};
  std::atomic<bool> m_finished{false};
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::thread m_watcher;
};

} // namespace zelo
