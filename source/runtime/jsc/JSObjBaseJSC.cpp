/*
 * Ties a native object to its script object either weakly, through attachJSObject and the watcher
 * m_alive, or strongly, through initEmptyObject. protectJSObject adds a temporary hold, and
 * m_protected remembers it so that it is taken and given back once.
 */
#include "JSObjBaseJSC.h"

#include "JSDeferredRelease.h"
#include "JSTlsData.h"

namespace zelo {

JSObjBaseJSC::~JSObjBaseJSC() {
  // A weak object without the temporary hold was never protected here, so there is nothing to give
  // back.
  if (m_jsObject && (!m_weak || m_protected)) JSDeferredRelease::unprotect(m_jsObject);
}

void JSObjBaseJSC::attachJSObject(JSObjectRef object) {
  m_jsObject = object;
  m_alive.watch(object);
}

// A dead object is never brought back: what it refers to may be gone.
void JSObjBaseJSC::protectJSObject() {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !getJSObject() || m_protected) return;
  JSValueProtect(ctx, m_jsObject);
  m_protected = true;
}

void JSObjBaseJSC::unprotectJSObject() {
  if (!m_jsObject || !m_protected) return;
  m_protected = false;
  JSDeferredRelease::unprotect(m_jsObject);
}

void JSObjBaseJSC::initEmptyObject() {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return;
  // The hold on the former script object has to be given back before its reference is overwritten.
  if (m_jsObject && (!m_weak || m_protected)) JSDeferredRelease::unprotect(m_jsObject);
  m_alive.reset();
  m_jsObject = JSObjectMake(ctx, nullptr, nullptr);
  JSValueProtect(ctx, m_jsObject);
  m_weak = false;
  m_protected = false;
}

void JSObjBaseJSC::detachJSObject() {
  m_jsObject = nullptr;
  m_alive.reset();
  m_protected = false;
}

} // namespace zelo
