#include "JSEvalJSFunction.h"

#include "JSNativeCallScope.h"
#include "JSRun.h"
#include "JSValueConvert.h"

#include <string>

namespace zelo {

JSValueRef JSEvalJSFunction::call(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                  const JSValueRef argv[], JSValueRef* exception) {
  if (!checkJSToCArgs(argc, 1)) return JSValueMakeUndefined(ctx);
  JSNativeCallScope scope(exception);
  // The text goes to the parser as the engine holds it: a bundled script of
  // a hundred kilobytes is not copied through UTF-8 and back.
  JSStringRef text = JSValueToStringCopy(ctx, argv[0], nullptr);
  if (!text) return JSValueMakeUndefined(ctx);
  std::string name = argc >= 2 && JSValueIsString(ctx, argv[1]) ? jsValueToStdString(ctx, argv[1])
                                                                 : std::string();
  evaluateJS(text, nullptr, name.empty() ? nullptr : name.c_str());
  JSStringRelease(text);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
