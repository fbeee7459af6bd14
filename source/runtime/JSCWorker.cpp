#include "JSCWorker.h"

#include "IHostFunctions.h"

namespace zelo {

JSCWorker::JSCWorker(JSContextHolder* holder, std::function<void()> tick)
    : JMWorkerThread(false), m_holder(holder), m_tick(std::move(tick)) {}

JSCWorker::~JSCWorker() {
  // The stop flag ends the run loop, so the join cannot hang.
  hostFunctions().stopJSLoop();
  stop();
}

void JSCWorker::threadRun() {
  m_holder->create();
  runLoop();
  m_holder->release();
}

void JSCWorker::runLoop() {
  emitEvent(kEventStart);
  hostFunctions().runJSLoop(m_tick);
  emitEvent(kEventStop);
}

} // namespace zelo
