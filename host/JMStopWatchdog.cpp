/*
 * Polls for the stop request on its own thread, then waits once more, for the limit, and ends the
 * process unless disarm() comes first.
 */
#include "JMStopWatchdog.h"

#include <unistd.h>

#include <cstdio>

namespace zelo {

namespace {
constexpr std::chrono::milliseconds kPoll{50};
}

JMStopWatchdog::JMStopWatchdog(const std::atomic<bool>& stopRequested,
                               std::chrono::milliseconds limit)
    : m_stopRequested(stopRequested), m_limit(limit), m_thread([this] { watch(); }) {}

JMStopWatchdog::~JMStopWatchdog() {
  disarm();
  m_thread.join();
}

void JMStopWatchdog::disarm() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_disarmed = true;
  m_wake.notify_all();
}

void JMStopWatchdog::watch() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The request comes from a signal handler, which cannot notify: polled.
  while (!m_disarmed && !m_stopRequested.load()) m_wake.wait_for(lock, kPoll);
  if (m_disarmed) return;
  // The wait releases the lock, so disarm() can get in; the predicate keeps a spurious wakeup from
  // ending it early.
  if (m_wake.wait_for(lock, m_limit, [this] { return m_disarmed; })) return;
  static const char kLine[] = "morix: the stop did not finish in time (GL thread busy); ending\n";
  // write and _exit bypass stdio buffers and exit handlers, which a stuck main thread could hold
  // up.
  ssize_t ignored = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)ignored;
  _exit(1);
}

} // namespace zelo
