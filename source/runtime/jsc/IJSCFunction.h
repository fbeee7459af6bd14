#pragma once
// The adapter of one bound global function.
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>

namespace zelo {

class IJSCFunction {
public:
  virtual ~IJSCFunction() = default;
  virtual JSValueRef call(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                          size_t argc, const JSValueRef argv[], JSValueRef* exception) = 0;
  virtual int argCount() const = 0;
};

} // namespace zelo
