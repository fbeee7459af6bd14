/*
 * Raises messages through the calling thread's pendingException, so the one instance all threads
 * share holds no state.
 */
#include "JSThrow.h"

#include "JSThreadState.h"
#include "JSValueConvert.h"

namespace zelo {

__JsThrow& __JsThrow::GetInstance() {
  static __JsThrow instance;
  return instance;
}

JSValueRef* __JsThrow::exception() const { return jsThreadState().pendingException; }

void __JsThrow::raise(const char* message) { setJSException(exception(), message); }

} // namespace zelo
