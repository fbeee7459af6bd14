/*
 * Protects one value when made and gives the hold back through JSDeferredRelease, so it may also
 * end inside a finalizer.
 */
#include "JSKeepAlive.h"

#include "JSDeferredRelease.h"
#include "JSThreadState.h"

namespace zelo {

JSKeepAlive::JSKeepAlive(JSValueRef value) {
  JSGlobalContextRef ctx = jsThreadState().context;
  if (!ctx || !value) return;
  m_value = value;
  JSValueProtect(ctx, m_value);
}

JSKeepAlive::~JSKeepAlive() { JSDeferredRelease::unprotect(m_value); }

} // namespace zelo
