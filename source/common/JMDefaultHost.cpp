/*
 * Keeps the installed host in one atomic pointer and falls back to a single default instance while
 * that is null. The default instance records alerts and main-thread commands under a mutex. Its
 * loop drains the posted tasks, calls tick and sleeps, until it sees the stop flag, an atomic kept
 * outside that mutex.
 */
#include "JMDefaultHost.h"

#include "JMLog.h"
#include "JMProcMemory.h"

#include <chrono>
#include <thread>

namespace zelo {

namespace {

std::atomic<IHostFunctions*> installedHost{nullptr};

} // namespace

IHostFunctions& hostFunctions() {
  IHostFunctions* host = installedHost.load(std::memory_order_acquire);
  return host ? *host : defaultHost();
}

// Only the pointer is kept, so the host must outlive its last use; null brings the default host
// back.
void setHostFunctions(IHostFunctions* host) { installedHost.store(host, std::memory_order_release); }

JMDefaultHost& defaultHost() {
  static JMDefaultHost host;
  return host;
}

void JMDefaultHost::postCmdToMainThread(int cmd, int a, int b) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mainCmds.push_back({cmd, a, b});
}

void JMDefaultHost::alert(const char* text) {
  std::string copy = text ? text : "";
  writeStderrLine("[morix alert] " + copy);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_alerts.push_back(std::move(copy));
}

void JMDefaultHost::runJSLoop(const std::function<void()>& tick) {
  m_stopEngine = false;
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    // The step is added to the previous due time, not to the present, so small delays do not add
    // up: if the first turn takes 20 ms, the sleep until 16 returns at once and the next turn aims
    // at 32.
    next += std::chrono::milliseconds(16);
    runPosted();
    tick();
    if (m_stopEngine) return;
    std::this_thread::sleep_until(next);
  }
}

void JMDefaultHost::runPosted() {
  std::deque<Task> tasks;
  {
    // The queue is swapped out under the lock and run without it, so a task can post again without
    // a deadlock; what it posts waits for the next turn.
    std::lock_guard<std::mutex> lock(m_mutex);
    tasks.swap(m_posted);
  }
  for (auto& task : tasks) {
    if (m_stopEngine) return;
    task();
  }
}

void JMDefaultHost::stopJSLoop() { m_stopEngine = true; }
void JMDefaultHost::setEngineStopFlag(bool stop) { m_stopEngine = stop; }
bool JMDefaultHost::engineStopFlag() const { return m_stopEngine; }

void JMDefaultHost::postToJSLoop(Task task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_posted.push_back(std::move(task));
}

int64_t JMDefaultHost::totalMemKB() { return procTotalMemKB(); }
int64_t JMDefaultHost::usedMemKB() { return procUsedMemKB(); }
int64_t JMDefaultHost::availableMemKB() { return procAvailableMemKB(); }

std::vector<std::string> JMDefaultHost::alerts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_alerts;
}

std::vector<JMDefaultHost::MainCmd> JMDefaultHost::mainCommands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mainCmds;
}

void JMDefaultHost::clearRecords() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_alerts.clear();
  m_mainCmds.clear();
}

} // namespace zelo
