#pragma once
// Forwards posted tasks to up to three worker threads (index 0 is the
// script worker). While stopped, or without a target at the index, a post
// is dropped without a message. The lock is held while a task is handed to
// the worker, so once stop returns no further task reaches it.
#include <mutex>

#include "IMorixThreadCmdMgr.h"

namespace zelo {

class JMWorkerThread;

class JMThreadCmdMgr : public IMorixThreadCmdMgr {
public:
  static constexpr int kTargetCount = 3;

  JMThreadCmdMgr() = default;
  ~JMThreadCmdMgr() override;
  JMThreadCmdMgr(const JMThreadCmdMgr&) = delete;
  JMThreadCmdMgr& operator=(const JMThreadCmdMgr&) = delete;

  // Thread: any.
  void postToScriptThread(const Task& task) override;
  void postToTarget1(const Task& task) override;
  void postToTarget2(const Task& task) override;
  void postToTarget(int index, const Task& task);

  // Thread: main. The worker is not owned.
  void setTarget(int index, JMWorkerThread* thread);
  // Thread: main. Drops every later post and forgets the targets.
  void stop();
  // Thread: main. Open again, without targets.
  void reset();
  // Thread: any.
  bool isStopped() const;

private:
  JMWorkerThread* m_targets[kTargetCount] = {};
  bool m_stopped = false;
  mutable std::recursive_mutex m_mutex;
};

} // namespace zelo
