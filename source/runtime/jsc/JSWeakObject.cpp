/*
 * Lets native code ask whether a script object is still alive. watch() makes a weak handle in the
 * current context's group and enters this wrapper in a per-thread set; reset() undoes both, and
 * releaseAll() resets the whole set while the context still exists.
 */
#include "JSWeakObject.h"

#include "JSTlsData.h"

#include <unordered_set>

// Exported by the system's JavaScriptCore without a public header.
extern "C" {
JS_EXPORT const OpaqueJSWeak* JSWeakCreate(JSContextGroupRef, JSObjectRef);
JS_EXPORT void JSWeakRelease(JSContextGroupRef, const OpaqueJSWeak*);
JS_EXPORT JSObjectRef JSWeakGetObject(const OpaqueJSWeak*);
}

namespace zelo {

namespace {

// The handles watching objects of this thread's context.
std::unordered_set<JSWeakObject*>& watchers() {
  thread_local std::unordered_set<JSWeakObject*> all;
  return all;
}

} // namespace

void JSWeakObject::watch(JSObjectRef object) {
  reset();
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !object) return;
  m_group = JSContextGetGroup(ctx);
  m_handle = JSWeakCreate(m_group, object);
  watchers().insert(this);
}

void JSWeakObject::reset() {
  if (!m_handle) return;
  if (currentJSContext()) JSWeakRelease(m_group, m_handle);
  watchers().erase(this);
  m_handle = nullptr;
  m_group = nullptr;
}

void JSWeakObject::releaseAll() {
  std::unordered_set<JSWeakObject*> all;
  // Emptied by the swap first, since each reset() erases from watchers() and would invalidate an
  // iterator over it.
  all.swap(watchers());
  for (JSWeakObject* each : all) each->reset();
}

JSObjectRef JSWeakObject::get() const { return m_handle ? JSWeakGetObject(m_handle) : nullptr; }

} // namespace zelo
