/*
 * Saves the thread's exception pointer and pool mark, installs those of the new call and puts the
 * old ones back on exit, so scopes must end in the reverse order of their making.
 */
#include "JSNativeCallScope.h"

#include "JSDeferredRelease.h"
#include "JSGameStart.h"

namespace zelo {

JSNativeCallScope::JSNativeCallScope(JSValueRef* exception, Direction direction)
    : m_state(jsThreadState()), m_savedException(m_state.pendingException),
      m_savedCallMark(m_state.callPoolMark) {
  if (direction == Direction::FromScript && m_state.callDepth == 0) m_state.pool.rewindTo(0);
  ++m_state.callDepth;
  m_state.pendingException = exception;
  m_state.callPoolMark = m_state.pool.mark();
  if (!m_state.deferredUnprotects.empty()) JSDeferredRelease::drain();
}

JSNativeCallScope::~JSNativeCallScope() {
  // Rewinds to this call's own mark before the caller's is restored; the other way round, the
  // caller's texts would go too.
  m_state.pool.rewindTo(m_state.callPoolMark);
  m_state.callPoolMark = m_savedCallMark;
  m_state.pendingException = m_savedException;
  --m_state.callDepth;
  if (m_state.callDepth == 0) JSGameStart::turnEnded();
}

} // namespace zelo
