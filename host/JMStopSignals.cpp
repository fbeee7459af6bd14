#include "JMStopSignals.h"

#include "JMLog.h"
#include "JMProgramStop.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/syscall.h>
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

// The watcher's thread id, for the hand-over below; 0 when there is none.
std::atomic<pid_t> watcherTid{0};

// Libraries may start threads before main (WebKit's allocator does, as it
// loads), and those do not block the two signals. One that lands there is
// handed to the watcher, which takes it with sigwait.
void handOver(int signal) {
  pid_t tid = watcherTid.load();
  if (tid != 0) syscall(SYS_tgkill, getpid(), tid, signal);
}

void setHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

} // namespace

JMStopSignals::JMStopSignals() {
  sigset_t set = stopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::atomic<bool> started{false};
  m_watcher = std::thread([this, &started] {
    watcherTid = static_cast<pid_t>(syscall(SYS_gettid));
    started = true;
    started.notify_one();
    watch();
  });
  started.wait(false);
  setHandler(handOver);
}

JMStopSignals::~JMStopSignals() { finish(); }

void JMStopSignals::finish() {
  if (!m_watcher.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  // A watcher still in sigwait is woken by a signal it knows to ignore.
  if (!stopRequested()) pthread_kill(m_watcher.native_handle(), SIGTERM);
  m_watcher.join();
  setHandler(SIG_DFL);
  watcherTid = 0;
}

void JMStopSignals::setWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_waker = std::move(waker);
}

// Sent to the process, so the stop takes the signal's own way, grace time
// and forced end included.
void JMStopSignals::requestStop() { kill(getpid(), SIGTERM); }

void JMStopSignals::stepDone(std::chrono::milliseconds nextGrace, const char* next) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_steps;
    m_grace = nextGrace;
    m_step = next;
  }
  m_done.notify_all();
}

void JMStopSignals::watch() {
  sigset_t set = stopSet();
  int signal = 0;
  if (sigwait(&set, &signal) != 0 || m_finished) return;
  m_signal = signal;
  markProgramStopping();
  writeProgramLine("morix: signal %d, stopping", signal);
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_waker) m_waker();
  for (;;) {
    uint64_t steps = m_steps;
    std::chrono::milliseconds grace = m_grace;
    bool moved = m_done.wait_for(lock, grace, [this, steps] { return m_finished.load() || m_steps != steps; });
    if (!moved) endNow(signal, grace, m_step);
    if (m_finished) return;
  }
}

void JMStopSignals::endNow(int signal, std::chrono::milliseconds grace, const char* step) {
  writeProgramLine("morix: the stop did not finish within %lld ms of its last step; it waited for %s; ending "
                   "the process",
                   static_cast<long long>(grace.count()), step);
  fflush(stdout);
  fflush(stderr);
  _exit(128 + signal);
}

} // namespace zelo
