#pragma once
// SIGINT and SIGTERM for the morix program. The two signals are blocked in
// every thread and taken by one watcher thread with sigwait, so nothing runs
// inside a signal handler. A signal asks the main loop to stop and wakes it
// (a resting loop would see the request only at its next turn); when one
// step of the orderly stop takes longer than the grace time (a script stuck
// in a loop, a render call stuck in the driver, a native view's teardown),
// the watcher ends the process itself. The grace is a step's, not the whole
// stop's: on a loaded machine the steps together (the last frame, the
// engine, the account screens and their web views, the window) may take
// longer than one grace without any of them being stuck, and a stop of a
// few steps stays bounded. A step where a script or the engine may be stuck
// has the short grace; one that only tears down native parts (the frame's
// encoding, web views and their processes, the window), which a loaded
// machine slows several fold, is given a longer one, and still ended when
// it hangs.
// Threads that libraries start while they load, before main, do not block
// the signals: a handler there only hands the signal on to the watcher.
// Thread: construct and finish() on the main thread, before any other
// thread of ours starts and after every other has been asked to stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zelo {

class JMStopSignals {
public:
  // A step where a script may be stuck. The script's stop (its thread,
  // sounds and sockets) took up to a third of a second on two cores with
  // eight busy processes on each, and past 800 ms on a machine running
  // some fifty: the grace is well above that, and a stuck script still
  // ends within seconds.
  static constexpr std::chrono::milliseconds kGrace{3000};
  static constexpr std::chrono::milliseconds kTeardownGrace{4000};

  JMStopSignals();
  ~JMStopSignals();
  JMStopSignals(const JMStopSignals&) = delete;
  JMStopSignals& operator=(const JMStopSignals&) = delete;

  bool stopRequested() const { return m_signal.load() != 0; }
  // Thread: main, before the loop and (empty) after it. Runs on the
  // watcher's thread as a stop signal arrives.
  void setWaker(std::function<void()> waker);
  // Thread: any. Stops the program as SIGTERM does (a window's close).
  void requestStop();
  // Thread: main. A step of the orderly stop is done: the next one, named
  // by next (a literal) for the line that says what held the stop, has a
  // grace time of its own, nextGrace.
  void stepDone(std::chrono::milliseconds nextGrace = kGrace, const char* next = "the script's frame");
  // The orderly stop is over: the watcher ends without ending the process.
  void finish();

private:
  void watch();
  [[noreturn]] void endNow(int signal, std::chrono::milliseconds grace, const char* step);

  std::atomic<int> m_signal{0};
  std::atomic<bool> m_finished{false};
  std::mutex m_mutex;
  std::function<void()> m_waker;
  uint64_t m_steps = 0;
  const char* m_step = "the native start";
  // The program's start sets up native parts only (the GL context, the
  // sound device, the engine's threads), which a loaded machine slows
  // several fold: a stop that comes meanwhile is taken once it is done.
  std::chrono::milliseconds m_grace = kTeardownGrace;
  std::condition_variable m_done;
  std::thread m_watcher;
};

} // namespace zelo
