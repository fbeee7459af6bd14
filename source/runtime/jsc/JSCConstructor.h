/*
 * Turns a script `new` into a native one: the argument count is checked, each argument is
 * converted to its parameter type, and the new object goes to the class binding to be wrapped.
 */
#pragma once
// Constructor adapters: convert the first N script arguments, make a T with
// them and wrap it. JSCConstructor0/1/2 are the forms the engine uses.
// Thread: script.
#include "IJSCCallback.h"
#include "JSCArg.h"
#include "JSNativeCallScope.h"

#include <memory>

namespace zelo {

template <class T, class... A>
class JSCConstructor final : public IJSCCallback {
public:
  JSValueRef call(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                  JSValueRef*) override {
    // A constructor adapter does its work in construct; a plain call makes nothing.
    return JSValueMakeUndefined(ctx);
  }

  JSObjectRef construct(JSContextRef ctx, JSObjectRef, size_t argc, const JSValueRef argv[],
                        JSValueRef* exception) override {
    if (!checkJSToCArgs(argc, sizeof...(A))) return nullptr;
    JSNativeCallScope scope(exception);
    return make(ctx, argv, exception, std::index_sequence_for<A...>{});
  }

  int argCount() const override { return sizeof...(A); }

private:
  template <size_t... I>
  JSObjectRef make(JSContextRef ctx, const JSValueRef argv[], JSValueRef* exception,
                   std::index_sequence<I...>) {
    // Braces fix the conversion order from left to right, and the tuple keeps the converted values
    // alive until T's constructor returns.
    std::tuple<JSCParam<A>...> args{JSCArg<JSCParam<A>>::from(ctx, argv[I])...};
    T* object = std::apply([](auto&&... a) { return new T(std::forward<decltype(a)>(a)...); },
                           std::move(args));
    // wrapNew takes over the object and deletes it if wrapping fails.
    return JSCClass<T>::getInstance().wrapNew(ctx, object, exception);
  }
};

template <class T>
using JSCConstructor0 = JSCConstructor<T>;
template <class T, class A1>
using JSCConstructor1 = JSCConstructor<T, A1>;
template <class T, class A1, class A2>
using JSCConstructor2 = JSCConstructor<T, A1, A2>;

} // namespace zelo
