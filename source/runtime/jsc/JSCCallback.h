#pragma once
// The adapter of one bound member function of T (const members too). With
// fewer script arguments than parameters the member does not run and the
// result is undefined; extra arguments are ignored.
// Thread: script.
#include "IJSCCallback.h"
#include "JSCArg.h"
#include "JSNativeCallScope.h"

namespace zelo {

template <class M>
struct JSCMemberTraits;
template <class C, class R, class... A>
struct JSCMemberTraits<R (C::*)(A...)> {
  static constexpr int arity = sizeof...(A);
  template <class F>
  static JSValueRef invoke(JSContextRef ctx, const JSValueRef argv[], F&& fn) {
    return jscInvoke<R, A...>(ctx, argv, std::forward<F>(fn), std::index_sequence_for<A...>{});
  }
};
template <class C, class R, class... A>
struct JSCMemberTraits<R (C::*)(A...) const> : JSCMemberTraits<R (C::*)(A...)> {};

template <class T, class M>
class JSCCallback final : public IJSCCallback {
  using Traits = JSCMemberTraits<M>;
  static_assert(Traits::arity <= 12, "a bound member takes at most 12 arguments");

public:
  explicit JSCCallback(M member) : m_member(member) {}

  JSValueRef call(JSContextRef ctx, JSObjectRef, JSObjectRef thisObject, size_t argc,
                  const JSValueRef argv[], JSValueRef* exception) override {
    if (!checkJSToCArgs(argc, Traits::arity) || !thisObject) return JSValueMakeUndefined(ctx);
    auto* base = static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(thisObject));
    if (!base) return JSValueMakeUndefined(ctx);
    T* self = static_cast<T*>(base);
    JSNativeCallScope scope(exception);
    return Traits::invoke(ctx, argv, [self, this](auto&&... args) -> decltype(auto) {
      return (self->*m_member)(std::forward<decltype(args)>(args)...);
    });
  }

  JSObjectRef construct(JSContextRef, JSObjectRef, size_t, const JSValueRef[],
                        JSValueRef*) override {
    return nullptr;
  }

  int argCount() const override { return Traits::arity; }

private:
  M m_member;
};

} // namespace zelo
