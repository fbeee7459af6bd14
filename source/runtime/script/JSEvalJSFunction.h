#pragma once
// The adapter of the global "evalJS" (text [, source name]): the text runs as
// a whole script; with a source name, the errors and stacks of that script
// carry it as their file, with line and column. Without an argument it does
// nothing, as every global; arguments after the name are ignored.
// Thread: script.
#include "IJSCFunction.h"

namespace zelo {

class JSEvalJSFunction final : public IJSCFunction {
public:
  JSValueRef call(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject, size_t argc,
                  const JSValueRef argv[], JSValueRef* exception) override;
  int argCount() const override { return 1; }
};

} // namespace zelo
