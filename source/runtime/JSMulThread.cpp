/*
 * Hands a worker runOnce, which runs the worker's tasks before the loop function, while post sends
 * its tasks to the host's loop.
 */
#include "JSMulThread.h"

#include "IHostFunctions.h"

namespace zelo {

JSMulThread::JSMulThread() : m_worker(&m_holder, [this] { runOnce(); }) {
  m_worker.setThreadName("JavaScript Main");
}

JSMulThread::~JSMulThread() { stop(); }

void JSMulThread::post(std::function<void()> task) {
  // Once the worker has stopped, the task is dropped unrun.
  if (m_worker.isStopped()) return;
  hostFunctions().postToJSLoop(std::move(task));
}

void JSMulThread::on(int type, Listener listener, JMWorkerThread* thread) {
  m_worker.on(type, std::move(listener), thread);
}

void JSMulThread::start() {
  hostFunctions().setEngineStopFlag(false);
  m_worker.start();
}

void JSMulThread::stop() {
  hostFunctions().stopJSLoop();
  m_worker.stop();
}

void JSMulThread::setLoopFunc(std::function<bool()> loop) {
  // Copied before the move below, which may leave loop empty.
  m_worker.setLoopFunc(loop);
  m_loop = std::move(loop);
}

bool JSMulThread::runOnce() {
  m_worker.runTasks();
  return m_loop ? m_loop() : true;
}

} // namespace zelo
