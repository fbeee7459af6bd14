#pragma once
// How the script runtime drives its script thread, whatever the thread mode:
// JSSingleThread (mode 1, everything on the main thread) or JSMulThread
// (mode 2, the worker "JavaScript Main" inside the host's run loop).
#include "JMEventEmitter.h"

#include <functional>
#include <memory>

namespace zelo {

class JMWorkerThread;

class JSThreadInterface {
public:
  using Listener = std::function<void(std::shared_ptr<JMEventBase>)>;
  virtual ~JSThreadInterface() = default;

  // Thread: any. Runs the task on the script thread.
  virtual void post(std::function<void()> task) = 0;
  // Thread: main. Type 0: script thread started; 1: script thread stopping.
  virtual void on(int type, Listener listener, JMWorkerThread* thread) = 0;
  // Thread: main.
  virtual void start() = 0;
  virtual void stop() = 0;
  // Thread: main. Mode 1 makes the context here; mode 2 on its own thread.
  virtual void initContext(int debugPort) = 0;
  virtual void releaseContext() = 0;
  // Thread: main, while stopped. The per-tick function (the frame task).
  virtual void setLoopFunc(std::function<bool()> loop) = 0;
  // The worker running the script, or null.
  virtual JMWorkerThread* getThread() = 0;
  // Thread: script. Queued tasks, then the loop function.
  virtual bool runOnce() = 0;
  virtual void clearTasks() = 0;
};

} // namespace zelo
