#pragma once
// How each native parameter type is read from a script value (JSCArg) and
// each native result type becomes a script value (JSCResult), plus the one
// routine every adapter uses to convert, call and convert back. Arguments are
// converted left to right before the call.
// Thread: script.
#include "JSObjBaseJSC.h"
#include "JSValueConvert.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zelo {

template <class T>
class JSCClass;

template <class T, class = void>
struct JSCArg;

#define ZELO_JSC_ARG(Type, expr)                                                                   \
  template <>                                                                                      \
  struct JSCArg<Type> {                                                                            \
    static Type from([[maybe_unused]] JSContextRef ctx, JSValueRef v) { return expr; }                              \
  };
ZELO_JSC_ARG(int32_t, jsValueToInt(ctx, v))
ZELO_JSC_ARG(uint32_t, jsValueToUInt(ctx, v))
ZELO_JSC_ARG(int64_t, jsValueToInt64(ctx, v))
ZELO_JSC_ARG(uint64_t, jsValueToUInt64(ctx, v))
ZELO_JSC_ARG(float, jsValueToFloat(ctx, v))
ZELO_JSC_ARG(double, jsValueToDouble(ctx, v))
ZELO_JSC_ARG(bool, jsValueToBool(ctx, v))
ZELO_JSC_ARG(const char*, jsValueToCStr(ctx, v))
ZELO_JSC_ARG(std::string, jsValueToStdString(ctx, v))
ZELO_JSC_ARG(JSValueRef, v)
#undef ZELO_JSC_ARG

// A native object parameter: only an object wrapped by that class's binding
// gives its native object; any other value gives null.
template <class U>
struct JSCArg<U*, std::enable_if_t<std::is_base_of_v<JSObjBaseJSC, U>>> {
  static U* from(JSContextRef ctx, JSValueRef v) {
    return JSCClass<std::remove_cv_t<U>>::nativeOf(ctx, v);
  }
};

template <class T>
struct JSCResult;

#define ZELO_JSC_RESULT(Type, expr)                                                                \
  template <>                                                                                      \
  struct JSCResult<Type> {                                                                         \
    static JSValueRef to(JSContextRef ctx, Type const& r) { return expr; }                         \
  };
ZELO_JSC_RESULT(int32_t, jsValueFromInt(ctx, r))
ZELO_JSC_RESULT(uint32_t, jsValueFromUInt(ctx, r))
ZELO_JSC_RESULT(int64_t, makeJSNumber(ctx, r))
ZELO_JSC_RESULT(uint64_t, JSValueMakeNumber(ctx, static_cast<double>(r)))
ZELO_JSC_RESULT(float, jsValueFromFloat(ctx, r))
ZELO_JSC_RESULT(double, jsValueFromDouble(ctx, r))
ZELO_JSC_RESULT(bool, jsValueFromBool(ctx, r))
ZELO_JSC_RESULT(const char*, makeJSString(ctx, r))
ZELO_JSC_RESULT(std::string, jsValueFromString(ctx, r))
ZELO_JSC_RESULT(JSValueRef, r ? r : jsUndefined(ctx))
ZELO_JSC_RESULT(JSObjectRef, r ? r : jsUndefined(ctx))
#undef ZELO_JSC_RESULT

template <class T>
using JSCParam = std::remove_cv_t<std::remove_reference_t<T>>;

// Converts argv[0..N) by the parameter types, calls fn and converts its result.
template <class R, class... A, class F, size_t... I>
JSValueRef jscInvoke(JSContextRef ctx, const JSValueRef argv[], F&& fn,
                     std::index_sequence<I...>) {
  std::tuple<JSCParam<A>...> args{JSCArg<JSCParam<A>>::from(ctx, argv[I])...};
  if constexpr (std::is_void_v<R>) {
    std::apply(std::forward<F>(fn), std::move(args));
    return jsUndefined(ctx);
  } else {
    return JSCResult<JSCParam<R>>::to(ctx, std::apply(std::forward<F>(fn), std::move(args)));
  }
}

} // namespace zelo
