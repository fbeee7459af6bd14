#include "JSContextHolder.h"

#include "JSMemoryFunctions.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSWeakObject.h"

namespace zelo {

namespace {

// JSGarbageCollect only hints, and with no run loop on the script thread the
// collector's timers never fire: a script asking for gc() gets a full
// collection with its finalizers run, so dropped media let go of their
// native parts at once.
JSValueRef gcCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                      JSValueRef*) {
  JSMemoryFunctions::collect(ctx);
  return JSValueMakeUndefined(ctx);
}

} // namespace

void JSContextHolder::create() {
  if (m_context) return;
  m_context = JSGlobalContextCreateInGroup(nullptr, nullptr);
  m_undefined = JSValueMakeUndefined(m_context);
  JSValueProtect(m_context, m_undefined);
  __TlsData::GetInstance().setContext(m_context);
  JSStringRef name = JSStringCreateWithUTF8CString("gc");
  JSObjectRef gc = JSObjectMakeFunctionWithCallback(m_context, name, gcCallback);
  JSValueRef exception = nullptr;
  JSObjectSetProperty(m_context, JSContextGetGlobalObject(m_context), name, gc,
                      kJSPropertyAttributeDontDelete, &exception);
  JSStringRelease(name);
  if (exception) __JSRun::OutputException(exception);
  JSMemoryFunctions::install(m_context);
}

void JSContextHolder::release() {
  if (!m_context) return;
  JSWeakObject::releaseAll();
  __TlsData::GetInstance().setContext(nullptr);
  JSValueUnprotect(m_context, m_undefined);
  JSGlobalContextRelease(m_context);
  m_context = nullptr;
  m_undefined = nullptr;
}

} // namespace zelo
