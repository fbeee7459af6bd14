/*
 * JSCCallback checks the argument count and this, recovers the native object and hands over to the
 * JSCMemberTraits specialisation matching the member's type. Ordinary members go through
 * jscInvoke, which converts arguments and result; the three raw shapes get the context and script
 * values directly. arity, fixed at compile time, drives both the count check and argCount.
 */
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
  template <class T, class M>
  static JSValueRef invoke(JSContextRef ctx, size_t, const JSValueRef argv[], T* self, M member) {
    return jscInvoke<R, A...>(
        ctx, argv,
        [self, member](auto&&... args) -> decltype(auto) {
          return (self->*member)(std::forward<decltype(args)>(args)...);
        },
        std::index_sequence_for<A...>{});
  }
};
// Inherits the non-const traits, so a const member of a raw shape also lands on its raw
// specialisation; invoke deduces M separately and accepts the const pointer.
template <class C, class R, class... A>
struct JSCMemberTraits<R (C::*)(A...) const> : JSCMemberTraits<R (C::*)(A...)> {};

// The member shapes that take the script values as they come.
template <class C>
struct JSCMemberTraits<JSValueRef (C::*)(JSContextRef, size_t, const JSValueRef[])> {
  // Zero lets any argument count through the check; the member gets argc to judge for itself.
  static constexpr int arity = 0;
  template <class T, class M>
  static JSValueRef invoke(JSContextRef ctx, size_t argc, const JSValueRef argv[], T* self,
                           M member) {
    JSValueRef result = (self->*member)(ctx, argc, argv);
    return result ? result : JSValueMakeUndefined(ctx);
  }
};
template <class C>
struct JSCMemberTraits<JSValueRef (C::*)(JSContextRef)> {
  static constexpr int arity = 0;
  template <class T, class M>
  static JSValueRef invoke(JSContextRef ctx, size_t, const JSValueRef[], T* self, M member) {
    JSValueRef result = (self->*member)(ctx);
    return result ? result : JSValueMakeUndefined(ctx);
  }
};
template <class C>
struct JSCMemberTraits<void (C::*)(JSContextRef, JSValueRef)> {
  // One, so the check in call guarantees that argv[0] exists.
  static constexpr int arity = 1;
  template <class T, class M>
  static JSValueRef invoke(JSContextRef ctx, size_t, const JSValueRef argv[], T* self, M member) {
    (self->*member)(ctx, argv[0]);
    return JSValueMakeUndefined(ctx);
  }
};

template <class T, class M>
class JSCCallback final : public IJSCCallback {
  using Traits = JSCMemberTraits<M>;
  static_assert(Traits::arity <= 12, "a bound member takes at most 12 arguments");

public:
  explicit JSCCallback(M member) : m_member(member) {}

  JSValueRef call(JSContextRef ctx, JSObjectRef, JSObjectRef thisObject, size_t argc,
                  const JSValueRef argv[], JSValueRef* exception) override {
    if (!checkJSToCArgs(argc, Traits::arity) || !thisObject) return JSValueMakeUndefined(ctx);
    // The private pointer is a void*, so it goes through JSObjBaseJSC first; the second cast can
    // then adjust the address for T's layout.
    auto* base = static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(thisObject));
    if (!base) return JSValueMakeUndefined(ctx);
    T* self = static_cast<T*>(base);
    JSNativeCallScope scope(exception);
    return Traits::invoke(ctx, argc, argv, self, m_member);
  }

  JSObjectRef construct(JSContextRef, JSObjectRef, size_t, const JSValueRef[],
                        JSValueRef*) override {
    // A bound member is not a constructor; the method is here because the interface demands it.
    return nullptr;
  }

  int argCount() const override { return Traits::arity; }

private:
  M m_member;
};

} // namespace zelo
