#pragma once
// The binder of the "webglPlus" classes: one per native class T, holding
// name-keyed tables of getters, setters and methods, the JavaScriptCore
// class whose callbacks consult them, and the class type id every script
// object of the class carries as "jsc__cppclstypeid".
//
// A binding reads as a list:
//
//   auto& b = JSCBinder<JSFoo>::getInstance();
//   b.addProperty("time", JSCBinder<JSFoo>::getter<&JSFoo::time>,
//                 JSCBinder<JSFoo>::setter<&JSFoo::setTime>);
//   b.addMethod("clone", JSCBinder<JSFoo>::method<&JSFoo::clone>);
//   b.endImpl(global, "Foo", nullptr);
//
// Method function objects are made once per class in the binding context and
// protected while registered; every instance hands out the same ones.
// Whether a value is an instance is decided by its real class and its native
// data, never by the type id property a script could forge (instanceof alone
// keeps the numeric test).
//
// Thread: the script thread, everything here.
#include <JavaScriptCore/JavaScript.h>

#include <cassert>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "JSCUtil.h"
#include "JSDeferredRelease.h"

namespace zelo {

struct JSCBinderNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <class V>
using JSCBinderMap = std::unordered_map<std::string, V, JSCBinderNameHash, std::equal_to<>>;

template <class T>
class JSCBinder {
public:
  using Getter = JSObjectGetPropertyCallback;
  using Setter = JSObjectSetPropertyCallback;
  using Method = JSObjectCallAsFunctionCallback;
  using NativeMethod = JSValueRef (T::*)(JSContextRef, size_t, const JSValueRef[]);
  using NativeGetter = JSValueRef (T::*)(JSContextRef);
  using NativeSetter = void (T::*)(JSContextRef, JSValueRef);

  static JSCBinder& getInstance() {
    if (!s_instance) s_instance = new JSCBinder();
    return *s_instance;
  }
  static bool exists() { return s_instance != nullptr; }
  // Unprotects the method objects and drops the binder; the next definition
  // builds it afresh. Needs the binding context still alive.
  static void release() {
    delete s_instance;
    s_instance = nullptr;
  }

  void addProperty(const char* name, Getter getter, Setter setter) {
    assert(name && *name);
    if (getter) {
      [[maybe_unused]] bool added = m_getters.emplace(name, getter).second;
      assert(added);
    }
    if (setter) {
      [[maybe_unused]] bool added = m_setters.emplace(name, setter).second;
      assert(added);
    }
  }

  void addMethod(const char* name, Method callback) {
    assert(name && *name);
    JSContextRef ctx = bindingContext();
    JSStringRef jsName = JSStringCreateWithUTF8CString(name);
    JSObjectRef function = JSObjectMakeFunctionWithCallback(ctx, jsName, callback);
    JSStringRelease(jsName);
    JSValueProtect(ctx, function);
    [[maybe_unused]] bool added = m_methods.emplace(name, function).second;
    assert(added);
  }

  // Creates the class and publishes, as property className of globalObject,
  // native wrapped (the class's one global object) or, without it, an object
  // with no native data that serves as the constructor.
  void endImpl(JSObjectRef globalObject, const char* className, T* native) {
    assert(className && *className);
    m_definition = kJSClassDefinitionEmpty;
    m_definition.className = className;
    m_definition.finalize = &destroyWrap;
    m_definition.hasProperty = &hasProperty;
    m_definition.getProperty = &getProperty;
    m_definition.setProperty = &setProperty;
    m_definition.callAsConstructor = &newWrap;
    m_definition.hasInstance = &isInstanceOf;
    m_class = JSClassCreate(&m_definition);
    JSContextRef ctx = bindingContext();
    JSObjectRef object = native ? transferObjPtrToJS(ctx, native) : JSObjectMake(ctx, m_class, nullptr);
    JSStringRef name = JSStringCreateWithUTF8CString(className);
    JSObjectSetProperty(ctx, globalObject, name, object, kJSPropertyAttributeNone, nullptr);
    JSStringRelease(name);
  }

  // A script object of the class that owns native.
  JSObjectRef transferObjPtrToJS(JSContextRef ctx, T* native) {
    assert(!m_bIsGlobal);
    JSObjectRef object = JSObjectMake(ctx, m_class, native);
    JSObjectSetProperty(ctx, object, binderTypeIdName(), JSValueMakeNumber(ctx, m_typeId),
                        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
    return object;
  }
  // The class object with no native data (an empty slot's stand-in).
  JSObjectRef makeEmpty(JSContextRef ctx) {
    JSObjectRef object = JSObjectMake(ctx, m_class, nullptr);
    JSObjectSetProperty(ctx, object, binderTypeIdName(), JSValueMakeNumber(ctx, m_typeId),
                        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
    return object;
  }

  // The native object of a real instance; null for anything else.
  static T* nativeOf(JSContextRef ctx, JSValueRef value) {
    if (!s_instance || !s_instance->m_class || !value) return nullptr;
    if (!JSValueIsObjectOfClass(ctx, value, s_instance->m_class)) return nullptr;
    return static_cast<T*>(JSObjectGetPrivate(JSValueToObject(ctx, value, nullptr)));
  }

  int32_t typeId() const { return m_typeId; }

  // Adapters from member functions to the binder's callback shapes. A this
  // that is not an instance does nothing and answers undefined.
  template <NativeMethod M>
  static JSValueRef method(JSContextRef ctx, JSObjectRef, JSObjectRef self, size_t argc,
                           const JSValueRef argv[], JSValueRef*) {
    T* native = nativeOf(ctx, self);
    if (!native) return JSValueMakeUndefined(ctx);
    JSDeferredRelease::drain();
    return (native->*M)(ctx, argc, argv);
  }
  template <NativeGetter G>
  static JSValueRef getter(JSContextRef ctx, JSObjectRef object, JSStringRef, JSValueRef*) {
    T* native = static_cast<T*>(JSObjectGetPrivate(object));
    return native ? (native->*G)(ctx) : nullptr;
  }
  template <NativeSetter S>
  static bool setter(JSContextRef ctx, JSObjectRef object, JSStringRef, JSValueRef value,
                     JSValueRef*) {
    T* native = static_cast<T*>(JSObjectGetPrivate(object));
    if (native) (native->*S)(ctx, value);
    return true;
  }

  bool m_bIsGlobal = false;

private:
  JSCBinder() : m_typeId(binderTypeId(typeid(T).name())) {
    m_getters.max_load_factor(1.0f);
    m_setters.max_load_factor(1.0f);
    m_methods.max_load_factor(1.0f);
  }
  ~JSCBinder() {
    JSContextRef ctx = bindingContext();
    if (ctx)
      for (auto& entry : m_methods) JSValueUnprotect(ctx, entry.second);
    if (m_class) JSClassRelease(m_class);
  }
  JSCBinder(const JSCBinder&) = delete;
  JSCBinder& operator=(const JSCBinder&) = delete;

  static JSObjectRef newWrap(JSContextRef ctx, JSObjectRef, size_t, const JSValueRef[],
                             JSValueRef* exception) {
    if (!s_instance || s_instance->m_bIsGlobal) {
      JSStringRef text = JSStringCreateWithUTF8CString("not a constructor");
      *exception = JSValueMakeString(ctx, text);
      JSStringRelease(text);
      return nullptr;
    }
    return s_instance->transferObjPtrToJS(ctx, new T());
  }
  // Inside the collector: what the native object releases waits for the
  // script thread.
  static void destroyWrap(JSObjectRef object) {
    T* native = static_cast<T*>(JSObjectGetPrivate(object));
    if (!native) return;
    JSDeferredRelease::FinalizerScope inFinalizer;
    delete native;
  }
  // An object without native data (the constructor, an empty slot's
  // stand-in) has none of the members: its lookups go the normal way.
  static bool hasProperty(JSContextRef, JSObjectRef object, JSStringRef name) {
    if (!s_instance || !JSObjectGetPrivate(object)) return false;
    std::string_view text = propertyNameView(name);
    return s_instance->m_methods.find(text) != s_instance->m_methods.end() ||
           s_instance->m_getters.find(text) != s_instance->m_getters.end() ||
           s_instance->m_setters.find(text) != s_instance->m_setters.end();
  }
  static JSValueRef getProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                                JSValueRef* exception) {
    if (!s_instance || !JSObjectGetPrivate(object)) return nullptr;
    std::string_view text = propertyNameView(name);
    auto getter = s_instance->m_getters.find(text);
    if (getter != s_instance->m_getters.end()) return getter->second(ctx, object, name, exception);
    auto method = s_instance->m_methods.find(text);
    if (method != s_instance->m_methods.end()) return method->second;
    return nullptr;
  }
  static bool setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                          JSValueRef value, JSValueRef* exception) {
    if (!s_instance || !JSObjectGetPrivate(object)) return false;
    auto setter = s_instance->m_setters.find(propertyNameView(name));
    if (setter == s_instance->m_setters.end()) return false;
    setter->second(ctx, object, name, value, exception);
    return true;
  }
  static bool isInstanceOf(JSContextRef ctx, JSObjectRef, JSValueRef value, JSValueRef*) {
    if (!s_instance || !JSValueIsObject(ctx, value)) return false;
    JSObjectRef object = JSValueToObject(ctx, value, nullptr);
    JSValueRef id = JSObjectGetProperty(ctx, object, binderTypeIdName(), nullptr);
    double number = id ? JSValueToNumber(ctx, id, nullptr) : 0;
    if (!(number == number) || number < -2147483648.0 || number > 2147483647.0) return false;
    return static_cast<int32_t>(number) == s_instance->m_typeId;
  }

  static inline JSCBinder* s_instance = nullptr;

  JSCBinderMap<Getter> m_getters;
  JSCBinderMap<Setter> m_setters;
  JSCBinderMap<JSObjectRef> m_methods;
  JSClassDefinition m_definition = kJSClassDefinitionEmpty;
  JSClassRef m_class = nullptr;
  int32_t m_typeId;
};

} // namespace zelo
