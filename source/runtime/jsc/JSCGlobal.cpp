#include "JSCGlobal.h"

#include "JMLog.h"
#include "JSTlsData.h"

namespace zelo {

namespace {

// As a browser has its window's own functions: a page may assign, delete or
// redefine them, and its top-level declarations of the same names shadow
// them. The runtime's scripts keep their own references from before the
// page ran, so a page that replaces one breaks only itself.
constexpr JSPropertyAttributes kGlobalAttributes = kJSPropertyAttributeNone;

void setGlobal(JSGlobalContextRef ctx, const char* name, JSValueRef value) {
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(ctx, JSContextGetGlobalObject(ctx), nameString, value, kGlobalAttributes,
                      nullptr);
  JSStringRelease(nameString);
}

} // namespace

JSCGlobal& JSCGlobal::getInstance() {
  static JSCGlobal instance;
  return instance;
}

void JSCGlobal::addAdapter(const char* name, std::unique_ptr<IJSCFunction> adapter) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) {
    JM_LOG_ERROR("JSCGlobal::addFunction error no script context for %s", name);
    return;
  }
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  // The global property keeps the function object alive.
  JSObjectRef function =
      JSObjectMakeFunctionWithCallback(ctx, nameString, &JSObjectCallAsFunctionCallback);
  JSStringRelease(nameString);
  setGlobal(ctx, name, function);
  m_functions.set(function, std::move(adapter));
}

void JSCGlobal::addNumber(const char* name, int32_t value) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return;
  setGlobal(ctx, name, JSValueMakeNumber(ctx, value));
}

void JSCGlobal::clear() { m_functions.clear(); }

JSValueRef JSCGlobal::JSObjectCallAsFunctionCallback(JSContextRef ctx, JSObjectRef function,
                                                     JSObjectRef thisObject, size_t argc,
                                                     const JSValueRef argv[],
                                                     JSValueRef* exception) {
  IJSCFunction* adapter = getInstance().m_functions.find(function);
  if (!adapter) {
    setJSException(ctx, exception, "JSCGlobal::JSObjectCallAsFunctionCallback can't find function");
    return nullptr;
  }
  return adapter->call(ctx, function, thisObject, argc, argv, exception);
}

} // namespace zelo
