#pragma once
// The adapter of one native function R(A...). With fewer script arguments
// than parameters the function does not run and the result is undefined;
// extra arguments are ignored.
// Thread: script.
#include "IJSCFunction.h"
#include "JSCArg.h"
#include "JSNativeCallScope.h"

namespace zelo {

template <class R, class... A>
class JSCFunction final : public IJSCFunction {
public:
  using Function = R (*)(A...);
  explicit JSCFunction(Function function) : m_function(function) {}

  JSValueRef call(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                  const JSValueRef argv[], JSValueRef* exception) override {
    if (!checkJSToCArgs(argc, sizeof...(A))) return jsUndefined(ctx);
    JSNativeCallScope scope(exception);
    return jscInvoke<R, A...>(ctx, argv, m_function, std::index_sequence_for<A...>{});
  }

  int argCount() const override { return sizeof...(A); }

private:
  Function m_function;
};

} // namespace zelo
