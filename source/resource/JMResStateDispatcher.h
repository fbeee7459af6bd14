#pragma once
// The load state of a resource and the listeners waiting on it:
// 0 idle, 1 data ready, 2 done, 3 error. Each kind of listener has a pending
// list and a dispatching list; a dispatch swaps them first, so a listener
// may register new listeners (they wait for the next dispatch).
// Thread: script, everything here.
#include <functional>
#include <vector>

namespace zelo {

class JMResStateDispatcher {
public:
  enum State { kIdle = 0, kDataReady = 1, kDone = 2, kError = 3 };
  using ReadyFn = std::function<void(JMResStateDispatcher*)>;
  using ErrorFn = std::function<void(JMResStateDispatcher*, int errorCode)>;

  JMResStateDispatcher() = default;
  virtual ~JMResStateDispatcher() = default;
  JMResStateDispatcher(const JMResStateDispatcher&) = delete;
  JMResStateDispatcher& operator=(const JMResStateDispatcher&) = delete;

  // Loads again; the base has nothing to load.
  virtual bool reload() { return false; }

  // Stores the state, then runs the listeners it releases.
  void setState(int state);
  // Ready listeners run with data ready; a finished resource loads again.
  void addOnReady(ReadyFn listener);
  // Error listeners run on failure; a failed resource loads again.
  void addOnError(ErrorFn listener);

  int state() const { return m_state; }
  int errorCode() const { return m_errorCode; }

protected:
  // A listener now waits for the coming outcome.
  virtual void onListenerWaiting() {}
  size_t readyListenersWaiting() const { return m_readyPending.size(); }

  int m_errorCode = 0;

private:
  void dispatchReady();
  void dispatchDone();
  void dispatchError();

  std::vector<ReadyFn> m_readyPending;
  std::vector<ReadyFn> m_readyDispatching;
  std::vector<ErrorFn> m_errorPending;
  std::vector<ErrorFn> m_errorDispatching;
  std::vector<ReadyFn> m_donePending;
  std::vector<ReadyFn> m_doneDispatching;
  int m_state = kIdle;
};

} // namespace zelo
