#pragma once
// Brackets one crossing between script and native code on the script thread.
//
// FromScript (every adapter and class callback): the call's texts come from
// the pool above its caller's, and its exception out-parameter is the one
// __JsThrow raises into. The outermost call starts from an empty pool, so
// texts converted by native code outside any call are reclaimed there.
// IntoScript (slot calls, evaluateJS, the exception reporter): keeps the
// texts the native caller holds while script runs and calls native code.
// Both restore the caller's state on exit; releases left by finalizers are
// done on entry.
// Thread: script.
#include "JSThreadState.h"

namespace zelo {

class JSNativeCallScope {
public:
  enum class Direction { FromScript, IntoScript };

  explicit JSNativeCallScope(JSValueRef* exception, Direction direction = Direction::FromScript);
  ~JSNativeCallScope();
  JSNativeCallScope(const JSNativeCallScope&) = delete;
  JSNativeCallScope& operator=(const JSNativeCallScope&) = delete;

private:
  JSThreadState& m_state;
  JSValueRef* m_savedException;
  uint32_t m_savedCallMark;
};

} // namespace zelo
