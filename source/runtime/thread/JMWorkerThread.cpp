/*
 * Runs posted tasks on the thread that m_FuncQueue starts. start launches runLoop there, which
 * repeats until m_stopped is set or the loop function returns false. post hands a task to
 * m_FuncQueue, or to m_ThreadTasks when a loop function is set, and runLoop tests the same flag to
 * know where to look.
 */
#include "JMWorkerThread.h"

#include <cstdio>

namespace zelo {

namespace {
thread_local JMWorkerThread* t_currentWorker = nullptr;
} // namespace

JMWorkerThread::JMWorkerThread(bool startNow) : JMEventEmitter(2) {
  if (startNow) start();
}

JMWorkerThread::~JMWorkerThread() {
  if (m_stopOnDestroy && !isStopped()) JMWorkerThread::stop();
}

JMWorkerThread* JMWorkerThread::current() { return t_currentWorker; }

void JMWorkerThread::setThreadName(const char* name) { m_name = name ? name : ""; }

void JMWorkerThread::setLoopFunc(LoopFunc loop) {
  if (isStarted()) {
    fputs("After the start of the thread,you can't set loopFunc again,Mainly afraid to call the "
          "first 'post',than call 'setLoopFunc' Cause tasks to spread between m_ThreadTasks and "
          "m_FuncQueue\n",
          stdout);
    fflush(stdout);
    throw -1;
  }
  m_hasLoopFunc.store(static_cast<bool>(loop), std::memory_order_release);
  m_loopFunc = std::move(loop);
}

void JMWorkerThread::start() {
  // Cleared before the thread exists: runLoop tests it before its first pass, so a restarted
  // worker would otherwise end at once.
  m_stopped.store(false, std::memory_order_release);
  m_FuncQueue.setName(m_name);
  m_FuncQueue.start([this] {
    t_currentWorker = this;
    threadRun();
  });
  m_started.store(true, std::memory_order_release);
}

void JMWorkerThread::stop() {
  // The exchange lets one caller through, and the flag is up before the queue stops, so runLoop
  // ends instead of popping again.
  if (m_stopped.exchange(true, std::memory_order_acq_rel)) return;
  m_FuncQueue.stop();
  m_started.store(false, std::memory_order_release);
}

void JMWorkerThread::post(Task task) {
  if (isStopped()) return;
  if (!hasLoopFunc()) {
    m_FuncQueue.pushData(std::move(task));
    return;
  }
  std::lock_guard<std::mutex> lock(m_taskMutex);
  m_ThreadTasks.push_back(std::move(task));
}

void JMWorkerThread::threadRun() { runLoop(); }

void JMWorkerThread::runLoop() {
  emitEvent(kEventStart);
  while (!isStopped()) {
    if (hasLoopFunc()) {
      runTasks();
      if (!m_loopFunc()) break;
    } else {
      Task task;
      if (m_FuncQueue.popData(task)) task();
    }
  }
  emitEvent(kEventStop);
}

void JMWorkerThread::runTasks() {
  std::vector<Task> tasks;
  {
    // Swapping the list out frees the lock while tasks run, so a task may post to this worker; the
    // new one waits for the next pass.
    std::lock_guard<std::mutex> lock(m_taskMutex);
    tasks.swap(m_ThreadTasks);
  }
  for (Task& task : tasks) task();
}

void JMWorkerThread::emitEvent(int eventId) { emit(std::make_shared<JMEventBase>(eventId)); }

} // namespace zelo
