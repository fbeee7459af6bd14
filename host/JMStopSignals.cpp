#include "JMStopSignals.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace zelo {

namespace {

sigset_t stopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

std::atomic<pthread_t> watcherThread{};

void handOn(int signal) { pthread_kill(watcherThread.load(), signal); }

} // namespace

JMStopSignals::JMStopSignals() {
  sigset_t set = stopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  m_watcher = std::thread([this] { watch(); });
  watcherThread = m_watcher.native_handle();
  struct sigaction action{};
  action.sa_handler = handOn;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

JMStopSignals::~JMStopSignals() { finish(); }

void JMStopSignals::finish() {
  if (!m_watcher.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  // No thread hands a signal on to a watcher that is gone.
  for (int signal : {SIGINT, SIGTERM}) ::signal(signal, SIG_DFL);
  // A watcher still in sigwait is woken by a signal it knows to ignore.
  if (!stopRequested()) pthread_kill(m_watcher.native_handle(), SIGTERM);
  m_watcher.join();
}

void JMStopSignals::watch() {
  sigset_t set = stopSet();
  int signal = 0;
  if (sigwait(&set, &signal) != 0 || m_finished) return;
  m_signal = signal;
  fprintf(stderr, "morix: signal %d, stopping\n", signal);
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_done.wait_for(lock, kGrace, [this] { return m_finished.load(); })) return;
  endNow(signal);
}

void JMStopSignals::endNow(int signal) {
  fprintf(stderr, "morix: the stop did not finish within %lld ms; ending the process\n",
          static_cast<long long>(kGrace.count()));
  fflush(stdout);
  fflush(stderr);
  _exit(128 + signal);
}

} // namespace zelo
