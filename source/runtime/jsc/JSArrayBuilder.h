#pragma once
// Builds a script array one value at a time. Each value goes into the array
// as it is made, so the collector sees it there: values kept in a native
// vector until the end are invisible to it and may be collected while the
// next ones are made. Thread: script; lives on the stack.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSArrayBuilder {
public:
  explicit JSArrayBuilder(JSContextRef ctx);
  void push(JSValueRef value);
  // The array; null when the context has none.
  JSObjectRef array() const { return m_array; }

private:
  JSContextRef m_ctx;
  JSObjectRef m_array;
  unsigned m_count = 0;
};

} // namespace zelo
