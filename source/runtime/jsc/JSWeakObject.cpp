#include "JSWeakObject.h"

#include "JSTlsData.h"

// Exported by the system's JavaScriptCore without a public header.
extern "C" {
JS_EXPORT const OpaqueJSWeak* JSWeakCreate(JSContextGroupRef, JSObjectRef);
JS_EXPORT void JSWeakRelease(JSContextGroupRef, const OpaqueJSWeak*);
JS_EXPORT JSObjectRef JSWeakGetObject(const OpaqueJSWeak*);
}

namespace zelo {

void JSWeakObject::watch(JSObjectRef object) {
  reset();
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !object) return;
  m_group = JSContextGetGroup(ctx);
  m_handle = JSWeakCreate(m_group, object);
}

void JSWeakObject::reset() {
  if (m_handle && currentJSContext()) JSWeakRelease(m_group, m_handle);
  m_handle = nullptr;
  m_group = nullptr;
}

JSObjectRef JSWeakObject::get() const { return m_handle ? JSWeakGetObject(m_handle) : nullptr; }

} // namespace zelo
