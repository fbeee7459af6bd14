#include "JSContextHolder.h"

#include "JSRun.h"
#include "JSTlsData.h"

namespace zelo {

namespace {

JSValueRef gcCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                      JSValueRef*) {
  JSGarbageCollect(JSContextGetGlobalContext(ctx));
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
}

void JSContextHolder::release() {
  if (!m_context) return;
  __TlsData::GetInstance().setContext(nullptr);
  JSValueUnprotect(m_context, m_undefined);
  JSGlobalContextRelease(m_context);
  m_context = nullptr;
  m_undefined = nullptr;
}

} // namespace zelo
