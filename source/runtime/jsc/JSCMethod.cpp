/*
 * Overloads sit in slots indexed by parameter count, and m_maxArgs tracks the highest one filled,
 * so that choose can start there and search downward.
 */
#include "JSCMethod.h"

#include "JMLog.h"

namespace zelo {

void JSCMethod::addCallback(std::unique_ptr<IJSCCallback> callback) {
  int count = callback ? callback->argCount() : -1;
  if (count < 0 || count > kMaxArgs) {
    JM_LOG_ERROR("JSCMethod::addCallback error argCount=%d", count);
    return;
  }
  m_slots[count] = std::move(callback);
  if (count > m_maxArgs) m_maxArgs = count;
}

IJSCCallback* JSCMethod::choose(size_t argc) const {
  if (m_maxArgs < 0) return nullptr;
  // With overloads for 1 and 3 parameters, 2 arguments pick the one for 1, 5 pick the one for 3
  // and 0 find none.
  int start = argc < static_cast<size_t>(m_maxArgs) ? static_cast<int>(argc) : m_maxArgs;
  for (int i = start; i >= 0; --i)
    if (m_slots[i]) return m_slots[i].get();
  return nullptr;
}

void JSCMethod::releaseCallbacks() {
  for (auto& slot : m_slots) slot.reset();
  m_maxArgs = -1;
}

} // namespace zelo
