#pragma once
// The bytes of a script ArrayBuffer or typed array (a view's own window of
// its buffer). Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

namespace zelo {

struct JMScriptBytes {
  void* data = nullptr;
  int32_t byteLength = 0;
  JSObjectRef object = nullptr;

  // False when the value is neither an ArrayBuffer nor a typed array, or is
  // larger than a shared buffer may be.
  static bool read(JSContextRef ctx, JSValueRef value, JMScriptBytes& out);
};

} // namespace zelo
