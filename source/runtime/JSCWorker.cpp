#include "JSCWorker.h"

#include "IHostFunctions.h"

namespace zelo {

JSCWorker::JSCWorker(JSContextHolder* holder, std::function<void()> tick)
    : JMWorkerThread(false), m_holder(holder), m_tick(std::move(tick)) {}

void JSCWorker::threadRun() {
  m_holder->create();
  runLoop();
  m_holder->release();
}

void JSCWorker::runLoop() {
  emit(std::make_shared<JMEventBase>(0));
  hostFunctions().runJSLoop(m_tick);
  emit(std::make_shared<JMEventBase>(1));
}

} // namespace zelo
