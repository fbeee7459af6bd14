/*
 * The posting methods all go through postToTarget, which hands over the task under the lock that
 * setTarget, stop and reset also take. After stop, setTarget alone does not let posts through:
 * reset must come first, then setTarget, since reset clears the targets.
 */
#include "JMThreadCmdMgr.h"

#include "JMLog.h"
#include "JMWorkerThread.h"

namespace zelo {

// Waits for a post in progress, as stop needs the same lock.
JMThreadCmdMgr::~JMThreadCmdMgr() { stop(); }

void JMThreadCmdMgr::postToScriptThread(const Task& task) { postToTarget(0, task); }

void JMThreadCmdMgr::postToTarget1(const Task& task) { postToTarget(1, task); }

void JMThreadCmdMgr::postToTarget2(const Task& task) { postToTarget(2, task); }

void JMThreadCmdMgr::postToTarget(int index, const Task& task) {
  // A bad index is dropped silently here, but logged in setTarget.
  if (index < 0 || index >= kTargetCount) return;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_stopped || !m_targets[index]) return;
  m_targets[index]->post(task);
}

void JMThreadCmdMgr::setTarget(int index, JMWorkerThread* thread) {
  if (index < 0 || index >= kTargetCount) {
    JM_LOG_ERROR("JMThreadCmdMgr::setTarget bad index %d", index);
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_targets[index] = thread;
}

void JMThreadCmdMgr::stop() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stopped = true;
  for (JMWorkerThread*& target : m_targets) target = nullptr;
}

void JMThreadCmdMgr::reset() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stopped = false;
  for (JMWorkerThread*& target : m_targets) target = nullptr;
}

bool JMThreadCmdMgr::isStopped() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_stopped;
}

} // namespace zelo
