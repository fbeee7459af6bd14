#pragma once
// The exception out-parameter of the native call running on this thread, for
// native code that is not an adapter ("lstatSync error!", "abort not impl").
// Each call from script installs its own and restores the caller's on
// return, so a message always reaches the call that raised it; with no call
// in progress raising does nothing.
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class __JsThrow {
public:
  static __JsThrow& GetInstance();
  // Null when no native call is in progress on this thread.
  JSValueRef* exception() const;
  // setJSException on the current call's out-parameter.
  void raise(const char* message);
};

} // namespace zelo
