#pragma once
// Keeps a script ArrayBuffer or typed array from being collected while a
// shared-buffer record borrows its bytes. Holds the global context too, so
// the unprotect at the end always has a live context to run in.
//
// Thread: the script thread (created and destroyed there).
#include <JavaScriptCore/JavaScript.h>

#include "IArrayBufferHold.h"

namespace zelo {

class JMScriptArrayBufferHold : public IArrayBufferHold {
public:
  JMScriptArrayBufferHold(JSContextRef ctx, JSObjectRef object);
  ~JMScriptArrayBufferHold() override;

private:
  JSGlobalContextRef m_context;
  JSObjectRef m_object;
};

} // namespace zelo
