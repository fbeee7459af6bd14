#pragma once
// Ends the process when a requested stop does not finish in time. The main
// thread is also the GL thread: a frame the driver takes long over (a draw
// of millions of vertices on a software rasteriser) keeps it from seeing
// the stop, and nothing else can end it. Once stopRequested turns true, the
// main thread has limit to leave its loop and tear the engine down
// (disarm()); past that this watchdog logs one line and ends the process
// with status 1.
//
// Thread: made and disarmed on the main thread; watches on its own.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelo {

class JMStopWatchdog {
public:
  JMStopWatchdog(const std::atomic<bool>& stopRequested, std::chrono::milliseconds limit);
  ~JMStopWatchdog();
  JMStopWatchdog(const JMStopWatchdog&) = delete;
  JMStopWatchdog& operator=(const JMStopWatchdog&) = delete;

  // The stop finished: the watchdog ends without acting.
  void disarm();

private:
  void watch();

  const std::atomic<bool>& m_stopRequested;
  std::chrono::milliseconds m_limit;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_disarmed = false;
  std::thread m_thread;
};

} // namespace zelo
