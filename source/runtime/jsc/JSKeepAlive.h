#pragma once
// Keeps a script value alive for one native scope, whatever happens to its
// other holds meanwhile. A finished load ends its own protection and then
// makes its answer and calls its handlers: making a large answer may run the
// collector, which would otherwise take the object, and with it the handlers
// it holds, before they are called.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSKeepAlive {
public:
  explicit JSKeepAlive(JSValueRef value);
  ~JSKeepAlive();
  JSKeepAlive(const JSKeepAlive&) = delete;
  JSKeepAlive& operator=(const JSKeepAlive&) = delete;

private:
  JSValueRef m_value = nullptr;
};

} // namespace zelo
