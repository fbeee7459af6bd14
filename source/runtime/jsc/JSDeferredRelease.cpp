/*
 * Releases protected values at once or, while finalizerDepth is above zero, queues them in the
 * thread's state until drain runs outside every finalizer. The depth is a counter, so an inner
 * scope that ends does not end the outer one.
 */
#include "JSDeferredRelease.h"

#include "JSThreadState.h"

namespace zelo {

JSDeferredRelease::FinalizerScope::FinalizerScope() { ++jsThreadState().finalizerDepth; }

JSDeferredRelease::FinalizerScope::~FinalizerScope() { --jsThreadState().finalizerDepth; }

bool JSDeferredRelease::inFinalizer() { return jsThreadState().finalizerDepth > 0; }

void JSDeferredRelease::unprotect(JSValueRef value) {
  JSThreadState& state = jsThreadState();
  if (!value || !state.context) return;
  if (state.finalizerDepth > 0) {
    state.deferredUnprotects.push_back(value);
    return;
  }
  JSValueUnprotect(state.context, value);
}

void JSDeferredRelease::drain() {
  JSThreadState& state = jsThreadState();
  if (state.finalizerDepth > 0 || state.deferredUnprotects.empty()) return;
  std::vector<JSValueRef> values;
  // The loop walks a private list, so a value queued meanwhile waits for the next drain.
  values.swap(state.deferredUnprotects);
  if (!state.context) return;
  for (JSValueRef value : values) JSValueUnprotect(state.context, value);
}

size_t JSDeferredRelease::pendingCount() { return jsThreadState().deferredUnprotects.size(); }

} // namespace zelo
