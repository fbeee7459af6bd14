#include "JSContextHolder.h"

#include "JSCollectorTimers.h"
#include "JMScriptInterrupt.h"
#include "JSMemoryFunctions.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSWeakObject.h"

// Exported by JavaScriptCore, declared only in its private headers.
extern "C" void JSGlobalContextSetUnhandledRejectionCallback(JSGlobalContextRef ctx, JSObjectRef function,
                                                            JSValueRef* exception);

namespace zelo {

namespace {

// JSGarbageCollect only hints: a script asking for gc() gets a full
// collection with its finalizers run at once, so dropped media let go of
// their native parts at once.
JSValueRef gcCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                      JSValueRef*) {
  JSMemoryFunctions::collect(ctx);
  return JSValueMakeUndefined(ctx);
}

// A promise rejected with nobody to handle it, told once the microtasks of
// the turn have run: (promise, reason).
JSValueRef unhandledRejectionCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count,
                                      const JSValueRef arguments[], JSValueRef*) {
  __JSRun::OutputRejection(count > 1 ? arguments[1] : nullptr);
  return JSValueMakeUndefined(ctx);
}

void reportUnhandledRejections(JSGlobalContextRef ctx) {
  JSObjectRef callback = JSObjectMakeFunctionWithCallback(ctx, nullptr, unhandledRejectionCallback);
  JSValueRef exception = nullptr;
  JSGlobalContextSetUnhandledRejectionCallback(ctx, callback, &exception);
  if (exception) __JSRun::OutputException(exception);
}

} // namespace

void JSContextHolder::create() {
  if (m_context) return;
  m_context = JSCollectorTimers::createContext();
  m_undefined = JSValueMakeUndefined(m_context);
  JSValueProtect(m_context, m_undefined);
  __TlsData::GetInstance().setContext(m_context);
  JSStringRef name = JSStringCreateWithUTF8CString("gc");
  JSObjectRef gc = JSObjectMakeFunctionWithCallback(m_context, name, gcCallback);
  JSValueRef exception = nullptr;
  // A window member as the runtime's other globals are: the page's own "gc"
  // (a game controller) may take its name.
  JSObjectSetProperty(m_context, JSContextGetGlobalObject(m_context), name, gc,
                      kJSPropertyAttributeNone, &exception);
  JSStringRelease(name);
  if (exception) __JSRun::OutputException(exception);
  reportUnhandledRejections(m_context);
  JSMemoryFunctions::install(m_context);
  JMScriptInterrupt::watch(m_context);
}

void JSContextHolder::release() {
  if (!m_context) return;
  JSWeakObject::releaseAll();
  __JSRun::keepHookOwner(nullptr);
  __TlsData::GetInstance().setContext(nullptr);
  JSValueUnprotect(m_context, m_undefined);
  JSGlobalContextRelease(m_context);
  m_context = nullptr;
  m_undefined = nullptr;
}

} // namespace zelo
