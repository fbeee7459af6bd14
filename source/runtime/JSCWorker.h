#pragma once
// The script worker "JavaScript Main" of thread mode 2: its thread makes the
// script context, then lives inside the host's script run loop until the
// engine stop flag ends it.
#include "JMWorkerThread.h"
#include "JSContextHolder.h"

#include <functional>

namespace zelo {

class JSCWorker : public JMWorkerThread {
public:
  // tick: one turn of the script thread (the driver's runOnce).
  JSCWorker(JSContextHolder* holder, std::function<void()> tick);
  ~JSCWorker() override;

protected:
  void threadRun() override;
  void runLoop() override;

private:
  JSContextHolder* m_holder;
  std::function<void()> m_tick;
};

} // namespace zelo
