/*
 * Gives itself a plain script object before setting its two slots, and releases them in reverse
 * order.
 */
#include "JSFuncWrapper.h"

namespace zelo {

JSFuncWrapper::JSFuncWrapper(JSValueRef first, JSValueRef second) {
  initEmptyObject();
  m_first.set(this, first);
  m_second.set(this, second);
}

JSFuncWrapper::~JSFuncWrapper() {
  m_second.release();
  m_first.release();
}

} // namespace zelo
