#pragma once
// Thread mode 2: the script runs on the worker "JavaScript Main", whose
// thread spends its life in the host's 16 ms run loop.
#include "JSCWorker.h"
#include "JSContextHolder.h"
#include "JSThreadInterface.h"

namespace zelo {

class JSMulThread : public JSThreadInterface {
public:
  JSMulThread();
  ~JSMulThread() override;

  void post(std::function<void()> task) override; // Thread: any
  void on(int type, Listener listener, JMWorkerThread* thread) override;
  // Thread: main. Clears the engine stop flag, then starts the worker.
  void start() override;
  // Thread: main. Sets the engine stop flag itself, so the run loop ends at
  // its next tick, then joins the script thread.
  void stop() override;
  void initContext(int) override {}
  void releaseContext() override {}
  // Thread: main, while stopped. The worker takes the function too, so
  // tasks posted to it wait in its task list for the next tick.
  void setLoopFunc(std::function<bool()> loop) override;
  JMWorkerThread* getThread() override { return &m_worker; }
  bool runOnce() override;
  void clearTasks() override {}

private:
  JSContextHolder m_holder;
  std::function<bool()> m_loop;
  JSCWorker m_worker;
};

} // namespace zelo
