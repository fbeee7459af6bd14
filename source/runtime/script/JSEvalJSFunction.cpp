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
  std::string text = jsValueToStdString(ctx, argv[0]);
  std::string name = argc >= 2 && JSValueIsString(ctx, argv[1]) ? jsValueToStdString(ctx, argv[1])
                                                                 : std::string();
  evaluateJS(text.c_str(), nullptr, name.empty() ? nullptr : name.c_str());
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
