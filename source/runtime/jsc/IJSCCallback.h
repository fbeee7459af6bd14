#pragma once
// An adapter of one bound member or constructor: converts the script
// arguments, calls native code and converts the result.
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>

namespace zelo {

class IJSCCallback {
public:
  virtual ~IJSCCallback() = default;
  virtual JSValueRef call(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                          size_t argc, const JSValueRef argv[], JSValueRef* exception) = 0;
  virtual JSObjectRef construct(JSContextRef ctx, JSObjectRef constructor, size_t argc,
                                const JSValueRef argv[], JSValueRef* exception) = 0;
  virtual int argCount() const = 0;
};

} // namespace zelo
