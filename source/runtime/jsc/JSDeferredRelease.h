#pragma once
// Finalizers run inside the collector, where no function taking a context may
// be called. A native object deleted from a finalizer therefore cannot
// unprotect the script values it held; those releases wait in the thread's
// list and are done on the script thread at the next native call, slot call
// or drain(). Once the context is cleared from the thread (context release),
// held values are simply dropped: the whole heap goes with the context.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>

namespace zelo {

class JSDeferredRelease {
public:
  // Marks the calling thread as inside a finalizer while it lives.
  class FinalizerScope {
  public:
    FinalizerScope();
    ~FinalizerScope();
    FinalizerScope(const FinalizerScope&) = delete;
    FinalizerScope& operator=(const FinalizerScope&) = delete;
  };

  // Thread: script.
  static bool inFinalizer();
  // Thread: script. Unprotects now, or after the finalizer; nothing when the
  // thread has no context.
  static void unprotect(JSValueRef value);
  // Thread: script, outside finalizers. Does the waiting releases.
  static void drain();
  static size_t pendingCount();
};

} // namespace zelo
