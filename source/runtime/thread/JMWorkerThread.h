#pragma once
// A named thread that runs posted function objects, emitting event 0 when
// its loop begins and event 1 when it ends, both on its own thread.
//
// Queue mode (no loop function): each post wakes the thread, which takes
// one task per pass and checks for a stop before the next, so after a stop
// at most the task being taken runs; the rest wait for the next start.
// Loop mode (a loop function set before start): posts collect in
// m_ThreadTasks without a wake-up; every pass runs all of them, then the
// loop function once, which paces the thread and ends it by returning false.
//
// Subclasses (the script worker) override runLoop/threadRun to drive
// runTasks and the loop function themselves, must pass startNow = false,
// and must stop the worker in their own destructor.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "JMDataThread.h"
#include "JMEventEmitter.h"

namespace zelo {

class JMWorkerThread : public JMEventEmitter {
public:
  using Task = std::function<void()>;
  using LoopFunc = std::function<bool()>;
  static constexpr int kEventStart = 0;
  static constexpr int kEventStop = 1;

  explicit JMWorkerThread(bool startNow = false);
  // Thread: the owner. Stops a running worker first.
  ~JMWorkerThread() override;

  // Thread: the owner, before start; also names the system thread.
  void setThreadName(const char* name);
  const std::string& threadName() const { return m_name; }
  // Thread: the owner, while the worker is not started. After start it
  // writes a message to standard output and throws the int -1.
  void setLoopFunc(LoopFunc loop);

  // Thread: the owner, on a worker that is not running.
  virtual void start();
  // Thread: the owner, never a task of this worker. Joins the thread;
  // nothing happens on a stopped worker.
  virtual void stop();
  // Thread: any. Dropped without a message while the worker is stopped.
  virtual void post(Task task);
  // Thread: the worker.
  virtual void runLoop();
  virtual void threadRun();
  // Thread: the worker. Runs everything posted in loop mode so far.
  void runTasks();

  // Thread: any.
  bool isStarted() const { return m_started.load(std::memory_order_acquire); }
  bool isStopped() const { return m_stopped.load(std::memory_order_acquire); }
  // Thread: any. The worker whose thread calls, or null.
  static JMWorkerThread* current();

protected:
  // Thread: the worker.
  void emitEvent(int eventId);
  bool hasLoopFunc() const { return m_hasLoopFunc.load(std::memory_order_acquire); }

  LoopFunc m_loopFunc;
  std::vector<Task> m_ThreadTasks;
  std::mutex m_taskMutex;
  JMDataThread<Task> m_FuncQueue;
  std::atomic<bool> m_started{false};
  std::string m_name;
  bool m_stopOnDestroy = true;
  std::atomic<bool> m_stopped{false};
  std::atomic<bool> m_hasLoopFunc{false};
};

} // namespace zelo
