#pragma once
// One system thread fed by a first-in-first-out queue of values: function
// objects inside a worker thread, query pointers in the download threads.
//
// The wait object's count is the queue length, stored under the queue lock
// on every push and pop, so it never lags behind the queue; waiters are
// woken after the queue lock is released. Lock order: the
// queue lock may be held while the wait object's lock is taken, never the
// reverse.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "JMThreadIdentity.h"
#include "JMWaitSignal.h"

namespace zelo {

template <typename T>
class JMDataThread {
public:
  JMDataThread() = default;
  // Thread: the owner. Stops the thread; queued items are destroyed.
  ~JMDataThread() { stop(); }
  JMDataThread(const JMDataThread&) = delete;
  JMDataThread& operator=(const JMDataThread&) = delete;

  // Thread: the owner, before start. Names the system thread.
  void setName(const std::string& name) { m_name = name; }
  const std::string& name() const { return m_name; }

  // Thread: the owner. Stops a running thread first (its body must be able
  // to return), then runs body on a new system thread. Returns 1.
  int start(std::function<void()> body) {
    if (m_thread) stop();
    m_body = std::move(body);
    m_thread = std::make_unique<std::thread>([this] { threadEntry(); });
    return 1;
  }

  // Thread: any. Appends value and wakes a waiting consumer.
  void pushData(T value) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      m_queue.push_back(std::move(value));
      wake = m_signal.storeCount(static_cast<int>(m_queue.size()));
    }
    if (wake) m_signal.wakeAll();
  }

  // Thread: any. Removes the queued items take() picks and returns them in
  // their order; the others stay.
  template <typename Pick>
  std::deque<T> takeQueued(Pick take) {
    std::deque<T> taken, kept;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (T& item : m_queue) (take(item) ? taken : kept).push_back(std::move(item));
    m_queue.swap(kept);
    m_signal.setCount(static_cast<int>(m_queue.size()));
    return taken;
  }

  // Thread: the data thread. Waits for an item; false when woken by a stop
  // with nothing queued.
  bool popData(T& out) {
    // A positive count means an item or a stop is there: no need to sleep.
    if (m_signal.getCount() < 1) m_signal.waitUntilPositive();
    bool wake;
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      if (m_queue.empty()) return false;
      out = std::move(m_queue.front());
      m_queue.pop_front();
      wake = m_signal.storeCount(static_cast<int>(m_queue.size()));
    }
    if (wake) m_signal.wakeAll();
    return true;
  }

  // Thread: the owner, never the data thread itself. Wakes and joins the
  // thread. Items still queued stay, and the count is set back to their
  // number so the next start takes them without waiting for a new push.
  void stop() {
    if (!m_thread) return;
    m_signal.stop();
    m_thread->join();
    m_signal.reset();
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      m_signal.setCount(static_cast<int>(m_queue.size()));
    }
    m_thread.reset();
  }

  // Thread: the owner.
  bool isRunning() const { return m_thread != nullptr; }
  // Thread: any; the count is the queue length.
  JMWaitSignal& waitSignal() { return m_signal; }

private:
  void threadEntry() {
    setCurrentDataThread(this);
    nameCurrentThread(m_name);
    m_body();
  }

  JMWaitSignal m_signal;
  std::mutex m_queueMutex;
  std::deque<T> m_queue;
  std::function<void()> m_body;
  std::unique_ptr<std::thread> m_thread;
  std::string m_name;
};

} // namespace zelo
