/*
 * Builds a JavaScript error object and stores it in the exception slot of the native call in
 * progress, so that the script sees it thrown. The constructor is looked up by name on the global
 * object at each call.
 */
#include "JSScriptError.h"

#include "JSOwnProperty.h"
#include "JSThrow.h"
#include "JSTlsData.h"

namespace zelo {

namespace {

JSValueRef property(JSContextRef ctx, JSObjectRef object, const char* name) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  JSValueRef value = JSObjectGetProperty(ctx, object, key, nullptr);
  JSStringRelease(key);
  return value;
}

} // namespace

void throwScriptError(const char* constructorName, const char* message, const char* name) {
  JSValueRef* exception = __JsThrow::GetInstance().exception();
  JSContextRef ctx = currentJSContext();
  // Outside a native call there is no slot to fill, so nothing is raised.
  if (!exception || !ctx) return;
  JSValueRef ctorValue = property(ctx, JSContextGetGlobalObject(ctx), constructorName);
  JSObjectRef ctor = JSValueIsObject(ctx, ctorValue) ? JSValueToObject(ctx, ctorValue, nullptr) : nullptr;
  JSStringRef text = JSStringCreateWithUTF8CString(message);
  JSValueRef argument = JSValueMakeString(ctx, text);
  JSStringRelease(text);
  JSObjectRef error = ctor ? JSObjectCallAsConstructor(ctx, ctor, 1, &argument, nullptr) : nullptr;
  // A missing constructor, or one that throws, falls back to a plain Error with the same message.
  if (!error) error = JSObjectMakeError(ctx, 1, &argument, nullptr);
  if (name) {
    JSStringRef nameText = JSStringCreateWithUTF8CString(name);
    // Gives a plain Error a more exact kind, such as "InvalidStateError", without a constructor
    // for it.
    setOwnProperty(ctx, error, "name", JSValueMakeString(ctx, nameText));
    JSStringRelease(nameText);
  }
  *exception = error;
}

} // namespace zelo
