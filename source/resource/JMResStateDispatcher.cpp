/*
 * Tracks a resource's load state and runs the waiting listeners once, when the state they wait for
 * arrives. The state is stored before they run, so one that registers another is handled under the
 * new state. A subclass must set m_errorCode before it enters the error state, since the listeners
 * receive it.
 */
#include "JMResStateDispatcher.h"

#include <utility>

namespace zelo {

void JMResStateDispatcher::setState(int state) {
  m_state = state;
  switch (state) {
  case kDataReady:
    dispatchReady();
    break;
  case kDone:
    dispatchDone();
    break;
  case kError:
    dispatchError();
    break;
  default:
    break;
  }
}

void JMResStateDispatcher::dispatchReady() {
  m_readyDispatching.swap(m_readyPending);
  // The load succeeded, so waiting error listeners are dropped without being called.
  m_errorPending.clear();
  // A listener may register more listeners, which land in the pending list.
  auto running = std::move(m_readyDispatching);
  // Must be empty again, because the next swap turns this list into the pending one.
  m_readyDispatching.clear();
  for (auto& listener : running) listener(this);
}

void JMResStateDispatcher::dispatchDone() {
  m_doneDispatching.swap(m_donePending);
  auto running = std::move(m_doneDispatching);
  m_doneDispatching.clear();
  for (auto& listener : running) listener(this);
}

void JMResStateDispatcher::dispatchError() {
  m_errorDispatching.swap(m_errorPending);
  m_readyPending.clear();
  auto running = std::move(m_errorDispatching);
  m_errorDispatching.clear();
  for (auto& listener : running) listener(this, m_errorCode);
}

void JMResStateDispatcher::addOnReady(ReadyFn listener) {
  switch (m_state) {
  case kDone:
  case kError:
    m_state = kIdle;
    // Queued before reload(), so a load that finishes inside that call still reaches it.
    m_readyPending.push_back(std::move(listener));
    reload();
    break;
  case kIdle:
    m_readyPending.push_back(std::move(listener));
    onListenerWaiting();
    break;
  case kDataReady:
    listener(this);
    break;
  default:
    break;
  }
}

void JMResStateDispatcher::addOnError(ErrorFn listener) {
  switch (m_state) {
  case kError:
    m_state = kIdle;
    m_errorPending.push_back(std::move(listener));
    reload();
    break;
  case kIdle:
    m_errorPending.push_back(std::move(listener));
    onListenerWaiting();
    break;
  // With data ready or done, the listener is dropped and no load starts.
  default:
    break;
  }
}

} // namespace zelo
