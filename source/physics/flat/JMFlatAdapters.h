#pragma once
// Adapters that turn a Bullet member, member function or a small lambda
// into a flat global function: arguments and results are converted by the
// C++ types of the Bullet signature, so a definition that names the wrong
// type does not compile.
//
// Script side: every scalar is a double, every integer, enumeration and
// handle a 64-bit integer, booleans are booleans. Handles are checked
// against the physics registry; a refused handle makes the call answer 0
// (or nothing) without calling Bullet.
//
// Reading a script value may run script code (a getter, valueOf), and that
// code may destroy any object. So a call reads every value first (Arg::read)
// and only then resolves the handles (Arg::from), which runs no script: no
// script code runs between a lookup and its use.
//
// Bullet code on the stack: a handler Bullet runs (a motion state's) may
// call only what reads, and write math values (vectors, quaternions,
// transforms, matrices: they hold no pointers and nothing Bullet can move).
// A row reads when its object and every object argument are const: a
// lambda that reads takes `const T*`, a const member function reads. Every
// other row is refused while Bullet runs (kHandlerSafe below).
//
// A row that changes a world or a part of one (its broadphase, pair cache
// or dispatcher, an action the world runs) may run Bullet code that adds
// and removes pairs and frees their manifolds: volatile handles handed out
// before it end with it (kChangesWorld below).
//
// Results: a reference into an object is answered as a live handle owned
// by the object that holds it (JMPartHolder.h); a pointer as the handle of the live object it points to
// (0 for one the script destroyed, see Res below); a Bullet value returned
// by value lands in the function's own scratch object (one per function,
// kept for the process).
// Thread: script.
#include "JMFlatKinds.h"
#include "JMPartHolder.h"
#include "JMScriptMatrix.h"
#include "JMPhysicsAccess.h"

#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zelo::flat {

using phys::registry;

// ---- arguments -------------------------------------------------------------------

// Vectors, quaternions, transforms and matrices: they hold no pointers.
template <class T>
inline constexpr bool isMathValue = [] {
  if constexpr (Handled<T>) {
    using B = Bare<T>;
    return std::is_same_v<B, btQuadWord> || std::is_same_v<B, btVector3> ||
           std::is_same_v<B, btVector4> || std::is_same_v<B, btQuaternion> ||
           std::is_same_v<B, btTransform> || std::is_same_v<B, btMatrix3x3>;
  } else {
    return false;
  }
}();

// A math value the call only reads is copied before Bullet runs: the
// handle may name storage the call itself moves or frees (a vector of the
// wheel whose array addWheel grows, an element of the array push_back
// grows, an array a setter replaces), and Bullet reads its arguments after
// it has changed that storage.
template <class P>
inline constexpr bool isCopiedIn =
    std::is_reference_v<P> && std::is_const_v<std::remove_reference_t<P>> && isMathValue<P>;

template <class P, class = void>
struct Arg;

template <class P>
struct Arg<P, std::enable_if_t<std::is_floating_point_v<std::remove_cvref_t<P>>>> {
  using Script = double;
  using Held = std::remove_cvref_t<P>;
  static Held from(double v, bool&, const char*) { return static_cast<Held>(v); }
  static Held use(Held h) { return h; }
};

template <>
struct Arg<bool> {
  using Script = bool;
  using Held = bool;
  static bool from(bool v, bool&, const char*) { return v; }
  static bool use(bool h) { return h; }
};

template <class P>
struct Arg<P, std::enable_if_t<(std::is_integral_v<std::remove_cvref_t<P>> &&
                                 !std::is_same_v<std::remove_cvref_t<P>, bool>) ||
                                std::is_enum_v<std::remove_cvref_t<P>>>> {
  using Script = int64_t;
  using Held = std::remove_cvref_t<P>;
  // Narrowed to the Bullet field's width by keeping the low bits.
  static Held from(int64_t v, bool&, const char*) { return static_cast<Held>(v); }
  static Held use(Held h) { return h; }
};

// A script value kept as it is (a handler function), never read here.
template <>
struct Arg<JSValueRef> {
  using Script = JSValueRef;
  using Held = JSValueRef;
  static JSValueRef from(JSValueRef v, bool&, const char*) { return v; }
  static JSValueRef use(JSValueRef h) { return h; }
};

// Sixteen floats read from a script array or typed array.
template <>
struct Arg<const ScriptMatrix&> {
  using Script = JSValueRef;
  using Held = ScriptMatrix;
  static ScriptMatrix read(JSValueRef v) { return readScriptMatrix(v); }
  static ScriptMatrix from(const ScriptMatrix& m, bool& ok, const char*) {
    ok = ok && m.valid;
    return m;
  }
  static const ScriptMatrix& use(const ScriptMatrix& h) { return h; }
};

// What Arg<P>::read makes of a script argument: the argument itself unless
// reading it may run script code.
template <class P>
decltype(auto) readArg(typename Arg<P>::Script v) {
  if constexpr (requires { Arg<P>::read(v); }) {
    return Arg<P>::read(v);
  } else {
    return v;
  }
}
template <class P>
using Read = std::remove_cvref_t<decltype(readArg<P>(std::declval<typename Arg<P>::Script>()))>;

// Every argument read, then every handle resolved.
template <class... P>
struct Args {
  using Held = std::tuple<typename Arg<P>::Held...>;
  using Reads = std::tuple<Read<P>...>;
  static Reads read(typename Arg<P>::Script... args) { return Reads{readArg<P>(args)...}; }
  static Held resolve(Reads& reads, bool& ok, const char* name) {
    return resolve(reads, ok, name, std::index_sequence_for<P...>{});
  }

private:
  // A call without arguments reads none of these.
  template <size_t... I>
  static Held resolve([[maybe_unused]] Reads& reads, [[maybe_unused]] bool& ok, [[maybe_unused]] const char* name,
                      std::index_sequence<I...>) {
    return Held{Arg<P>::from(std::get<I>(reads), ok, name)...};
  }
};

// A user pointer: an opaque number Bullet stores and never follows.
template <>
struct Arg<void*> {
  using Script = int64_t;
  using Held = void*;
  static void* from(int64_t v, bool&, const char*) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
  }
  static void* use(void* h) { return h; }
};

// A pointer to a Bullet object: 0 is null, anything else must be a live
// handle of the right kind.
template <class P>
struct Arg<P, std::enable_if_t<std::is_pointer_v<P> && Handled<P>>> {
  using Script = int64_t;
  using Held = P;
  static Held from(int64_t h, bool& ok, const char* name) {
    if (h == 0) return nullptr;
    auto* object = registry().get<Bare<P>>(h, kKind<P>, name);
    ok = ok && object;
    return object;
  }
  static Held use(Held h) { return h; }
};

// A reference to a Bullet object or value: a live handle is required.
template <class P>
struct Arg<P, std::enable_if_t<std::is_reference_v<P> && Handled<P> && !isCopiedIn<P>>> {
  using Script = int64_t;
  using Held = Bare<P>*;
  static Held from(int64_t h, bool& ok, const char* name) {
    auto* object = registry().get<Bare<P>>(h, kKind<P>, name);
    ok = ok && object;
    return object;
  }
  static P use(Held h) { return *h; }
};

template <class P>
struct Arg<P, std::enable_if_t<isCopiedIn<P>>> {
  using Script = int64_t;
  using Held = Bare<P>;
  static Held from(int64_t h, bool& ok, const char* name) {
    const auto* value = registry().get<Bare<P>>(h, kKind<P>, name);
    ok = ok && value;
    return value ? *value : Held{};
  }
  static P use(const Held& h) { return h; }
};

// ---- what a row may do while Bullet runs ------------------------------------------

// An argument the row cannot change Bullet's objects through.
template <class P>
inline constexpr bool onlyReads =
    !Handled<P> || isMathValue<P> ||
    std::is_const_v<std::remove_pointer_t<std::remove_reference_t<P>>> ||
    !(std::is_pointer_v<P> || std::is_reference_v<P>);

template <class Self, class... P>
inline constexpr bool kHandlerSafe =
    (std::is_void_v<Self> || std::is_const_v<Self> || isMathValue<Self>) && (onlyReads<P> && ...);

template <class T>
inline constexpr bool isWorldPart = [] {
  if constexpr (Handled<T>) {
    using B = Bare<T>;
    return std::is_base_of_v<btCollisionWorld, B> || std::is_base_of_v<btBroadphaseInterface, B> ||
           std::is_base_of_v<btOverlappingPairCallback, B> || std::is_base_of_v<btDispatcher, B> ||
           std::is_base_of_v<btActionInterface, B> || std::is_base_of_v<btVehicleRaycaster, B>;
  } else {
    return false;
  }
}();

template <class Self, class... P>
inline constexpr bool kChangesWorld =
    !kHandlerSafe<Self, P...> && (isWorldPart<Self> || (isWorldPart<P> || ...));

// ---- results ---------------------------------------------------------------------

// A part `asked` answered, tied to the object that holds it.
inline int64_t livePart(const void* part, PhysKind kind, const void* asked, PhysKind askedKind) {
  JMPartHolder holder = holderOf(part, kind, asked, askedKind);
  return registry().addLive(part, kind, holder.object, holder.kind);
}

template <class R, class Tag, class = void>
struct Res {
  // Scalars, integers and booleans cross as they are (by value, also when
  // Bullet answers a reference to one).
  using V = std::remove_cvref_t<R>;
  using Script = std::conditional_t<
      std::is_floating_point_v<V>, double,
      std::conditional_t<std::is_same_v<V, bool>, bool, int64_t>>;
  static Script to(const V& r, const void*, PhysKind) { return static_cast<Script>(r); }
  static Script none() { return Script{}; }
};

template <class Tag>
struct Res<void, Tag> {
  using Script = void;
  static void none() {}
};

template <class Tag>
struct Res<void*, Tag> {
  using Script = int64_t;
  static int64_t to(void* r, const void*, PhysKind) { return phys::numberOf(r); }
  static int64_t none() { return 0; }
};

template <class R, class Tag>
struct Res<R, Tag, std::enable_if_t<std::is_reference_v<R> && Handled<R>>> {
  using Script = int64_t;
  static int64_t to(R r, const void* owner, PhysKind ownerKind) {
    return livePart(&r, kKind<R>, owner, ownerKind);
  }
  static int64_t none() { return 0; }
};

// A pointer Bullet answers is one of three things. An object the script
// made (a body, shape, world, constraint...) keeps its handle only while
// the registry has it: Bullet goes on holding pointers to objects the
// script destroyed (last frame's ray hit), and those answer 0. A
// broadphase entry lives while its object is in a world, so its handle
// ends with the next change. Anything else is a part of the object asked.
template <class R, class Tag>
struct Res<R, Tag, std::enable_if_t<std::is_pointer_v<R> && Handled<R>>> {
  using Script = int64_t;
  static int64_t to(R r, const void* owner, PhysKind ownerKind) {
    if (!r) return 0;
    if (int64_t handle = registry().handleFor(r, kKind<R>)) return handle;
    if constexpr (std::is_same_v<Bare<R>, btBroadphaseProxy>) {
      return registry().addVolatile(r, kKind<R>);
    } else if constexpr (isPartOfItsOwner<Bare<R>>) {
      return livePart(r, kKind<R>, owner, ownerKind);
    } else {
      return 0;
    }
  }
  static int64_t none() { return 0; }
};

template <class R, class Tag>
struct Res<R, Tag, std::enable_if_t<std::is_class_v<R> && Handled<R>>> {
  using Script = int64_t;
  static int64_t to(const R& r, const void*, PhysKind) {
    static R scratch;
    scratch = r;
    return registry().addScratch(&scratch, kKind<R>);
  }
  static int64_t none() { return 0; }
};

// ---- what a function takes and answers, as text -------------------------------------

// One word a value: the handle kind's class name ("?" after it when 0, no
// object, is accepted), or number, integer, boolean, value, pointer, void.
// A signature is the result's word, then the object's, then the arguments'
// (JMFlatAdapterTable::signatureOf).
template <class P>
std::string wordOf() {
  using V = std::remove_cvref_t<P>;
  if constexpr (std::is_void_v<P>) {
    return "void";
  } else if constexpr (std::is_same_v<V, void*>) {
    return "pointer";
  } else if constexpr (Handled<P>) {
    return std::string(physKindName(kKind<P>)) + (std::is_pointer_v<V> ? "?" : "");
  } else if constexpr (std::is_same_v<V, bool>) {
    return "boolean";
  } else if constexpr (std::is_floating_point_v<V>) {
    return "number";
  } else if constexpr (std::is_same_v<V, JSValueRef> || std::is_same_v<V, ScriptMatrix>) {
    return "value";
  } else {
    return "integer";
  }
}
template <class... P>
std::string wordsOf(std::string first) {
  ((first += " " + wordOf<P>()), ...);
  return first;
}

// ---- signatures ------------------------------------------------------------------

template <class F>
struct Sig;

template <class R, class C, class... P>
struct Sig<R (C::*)(P...)> {
  using Self = C;
  using Ret = R;
  using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Sig<R (C::*)(P...) const> : Sig<R (C::*)(P...)> {
  using Self = const C;
};

// A lambda (Self*, P...) -> R.
template <class L, class R, class S, class... P>
struct Sig<R (L::*)(S*, P...) const> {
  using Self = S;
  using Ret = R;
  using Params = std::tuple<P...>;
};

template <auto F, class = void>
struct SigOf : Sig<decltype(F)> {};
template <auto F>
struct SigOf<F, std::void_t<decltype(&decltype(F)::operator())>>
    : Sig<decltype(&decltype(F)::operator())> {};

// ---- a call on an object ---------------------------------------------------------

template <class Tag, auto F, class Self, class R, class Params>
struct CallImpl;

template <class Tag, auto F, class Self, class R, class... P>
struct CallImpl<Tag, F, Self, R, std::tuple<P...>> {
  using Out = typename Res<R, Tag>::Script;
  static std::string signature() { return wordsOf<Self*, P...>(wordOf<R>()); }
  static Out call(int64_t self, typename Arg<P>::Script... args) {
    if (!kHandlerSafe<Self, P...> && registry().refuseInHandler(Tag::name)) return Res<R, Tag>::none();
    auto reads = Args<P...>::read(args...);
    auto* object = registry().get<Self>(self, kKind<Self>, Tag::name);
    bool ok = object != nullptr;
    auto held = Args<P...>::resolve(reads, ok, Tag::name);
    if (!ok) return Res<R, Tag>::none();
    if constexpr (kChangesWorld<Self, P...>) registry().touch();
    return invoke(object, held, std::index_sequence_for<P...>{});
  }

private:
  template <size_t... I>
  static Out invoke(Self* object, std::tuple<typename Arg<P>::Held...>& held,
                    std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      std::invoke(F, object, Arg<P>::use(std::get<I>(held))...);
    } else {
      return Res<R, Tag>::to(std::invoke(F, object, Arg<P>::use(std::get<I>(held))...), object,
                             kKind<Self>);
    }
  }
};

template <class Tag, auto F>
struct Call : CallImpl<Tag, F, typename SigOf<F>::Self, typename SigOf<F>::Ret,
                       typename SigOf<F>::Params> {};

template <class Tag, size_t N, auto F>
struct CallN : Call<Tag, F> {
  static_assert(std::tuple_size_v<typename SigOf<F>::Params> == N,
                "the member function takes another number of arguments than the name says");
};

// ---- members ---------------------------------------------------------------------

template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
  using Type = T;
  using Self = C;
};

template <class Tag, auto MP>
struct Get {
  using Self = typename MemberOf<decltype(MP)>::Self;
  using T = typename MemberOf<decltype(MP)>::Type;
  // Values are read; Bullet objects, records and arrays are answered live.
  using R = std::conditional_t<std::is_class_v<T>, T&, T>;
  static std::string signature() { return wordsOf<Self*>(wordOf<R>()); }
  static typename Res<R, Tag>::Script call(int64_t self) {
    auto* object = registry().get<Self>(self, kKind<Self>, Tag::name);
    if (!object) return Res<R, Tag>::none();
    return Res<R, Tag>::to(object->*MP, object, kKind<Self>);
  }
};

template <class Tag, auto MP>
struct Set {
  using Self = typename MemberOf<decltype(MP)>::Self;
  using T = typename MemberOf<decltype(MP)>::Type;
  // Bullet objects, records and arrays are copied in from a handle.
  using P = std::conditional_t<std::is_class_v<T>, const T&, T>;
  static std::string signature() { return wordsOf<Self*, P>("void"); }
  static void call(int64_t self, typename Arg<P>::Script value) {
    if (!isMathValue<Self> && registry().refuseInHandler(Tag::name)) return;
    auto* object = registry().get<Self>(self, kKind<Self>, Tag::name);
    bool ok = object != nullptr;
    auto held = Arg<P>::from(value, ok, Tag::name);
    if (!ok) return;
    object->*MP = Arg<P>::use(held);
    // An array copied in has moved its elements (a record copied in may
    // hold arrays): handles of them end.
    if constexpr (std::is_class_v<T> && !isMathValue<T>) registry().touch();
  }
};

// ---- construction and destruction ------------------------------------------------

template <class Tag, auto F, class Params>
struct NewImpl;

template <class Tag, auto F, class... P>
struct NewImpl<Tag, F, std::tuple<P...>> {
  static std::string signature() {
    using T = std::remove_pointer_t<decltype(F(std::declval<P>()...))>;
    return wordsOf<P...>(wordOf<T&>());
  }
  static int64_t call(typename Arg<P>::Script... args) {
    using T = std::remove_pointer_t<decltype(F(std::declval<P>()...))>;
    if (!isMathValue<T> && registry().refuseInHandler(Tag::name)) return 0;
    auto reads = Args<P...>::read(args...);
    bool ok = true;
    auto held = Args<P...>::resolve(reads, ok, Tag::name);
    if (!ok) return 0;
    return make(held, std::index_sequence_for<P...>{});
  }

private:
  template <size_t... I>
  static int64_t make(std::tuple<typename Arg<P>::Held...>& held, std::index_sequence<I...>) {
    auto* object = F(Arg<P>::use(std::get<I>(held))...);
    using T = std::remove_pointer_t<decltype(object)>;
    [[maybe_unused]] auto* root = static_cast<Root<T>*>(object);
    (useArgument<P>(root, std::get<I>(held)), ...);
    return phys::own<Root<T>>(object, kKind<T>);
  }
  // The new object keeps pointers to the objects it was built from.
  template <class A>
  static void useArgument(const void* user, const typename Arg<A>::Held& held) {
    if constexpr (Handled<A> && !isCopiedIn<A> && (std::is_pointer_v<A> || std::is_reference_v<A>)) {
      if (held && isKeptByUsers(kKind<A>)) registry().addUse(user, held);
    }
  }
};

template <class L>
struct LambdaParams;
template <class L, class R, class... P>
struct LambdaParams<R (L::*)(P...) const> {
  using Params = std::tuple<P...>;
};

template <class Tag, auto F>
struct New : NewImpl<Tag, F, typename LambdaParams<decltype(&decltype(F)::operator())>::Params> {};

template <class Tag, class T>
struct Destroy {
  static std::string signature() { return wordsOf<T*>("destroy"); }
  static void call(int64_t handle) { registry().destroy(handle, kKind<T>, Tag::name); }
};

template <class Tag, int64_t Value>
struct Constant {
  static std::string signature() { return "integer"; }
  static int64_t call() { return Value; }
};

// A free function with no object first (upcast, algorithm registration).
template <class Tag, auto F, class Params>
struct FreeImpl;

template <class Tag, auto F, class... P>
struct FreeImpl<Tag, F, std::tuple<P...>> {
  using R = decltype(F(std::declval<P>()...));
  using Out = typename Res<R, Tag>::Script;
  static std::string signature() { return wordsOf<P...>(wordOf<R>()); }
  static Out call(typename Arg<P>::Script... args) {
    if (!kHandlerSafe<void, P...> && registry().refuseInHandler(Tag::name)) return Res<R, Tag>::none();
    auto reads = Args<P...>::read(args...);
    bool ok = true;
    auto held = Args<P...>::resolve(reads, ok, Tag::name);
    if (!ok) return Res<R, Tag>::none();
    if constexpr (kChangesWorld<void, P...>) registry().touch();
    return invoke(held, std::index_sequence_for<P...>{});
  }

private:
  template <size_t... I>
  static Out invoke(std::tuple<typename Arg<P>::Held...>& held, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      F(Arg<P>::use(std::get<I>(held))...);
    } else {
      return Res<R, Tag>::to(F(Arg<P>::use(std::get<I>(held))...), nullptr, PhysKind::Any);
    }
  }
};

template <class Tag, auto F>
struct Free : FreeImpl<Tag, F, typename LambdaParams<decltype(&decltype(F)::operator())>::Params> {};

} // namespace zelo::flat
