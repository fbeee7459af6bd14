#pragma once
// What the binding frame keeps per script thread: the thread's context, the
// exception out-parameter of the native call in progress, the UTF-8 buffer
// pool, and the script values whose release had to wait until the thread
// left a finalizer. Only the thread itself touches its state.
#include "JSStrBufferPool.h"

#include <JavaScriptCore/JavaScript.h>

#include <vector>

namespace zelo {

struct JSThreadState {
  JSGlobalContextRef context = nullptr;
  JSValueRef* pendingException = nullptr;
  uint32_t callPoolMark = 0;
  int callDepth = 0;
  JSStrBufferPool pool;
  int finalizerDepth = 0;
  std::vector<JSValueRef> deferredUnprotects;
};

// Thread: any (answers the calling thread's state).
JSThreadState& jsThreadState();

} // namespace zelo
