#pragma once
// A command target: runs posted function objects on the script thread (or
// on target threads 1 and 2, which this system never sets). Every part that
// hands results to script posts through one of these.
#include <functional>

namespace zelo {

class IMorixThreadCmdMgr {
public:
  using Task = std::function<void()>;
  virtual ~IMorixThreadCmdMgr() = default;

  // Thread: any. Each keeps its own copy of the task.
  virtual void postToScriptThread(const Task& task) = 0;
  virtual void postToTarget1(const Task& task) = 0;
  virtual void postToTarget2(const Task& task) = 0;
};

} // namespace zelo
