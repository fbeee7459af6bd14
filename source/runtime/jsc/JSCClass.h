#pragma once
// Binds the native class T to JavaScriptCore. A class's defineJSClass reads
// as a list of its members, then exports the class:
//
//   auto& cls = JSCClass<JSFoo>::getInstance();
//   cls.addMethod("load", &JSFoo::load);          // overloads by arity share a name
//   cls.addMethod("load", &JSFoo::loadRange);
//   cls.addProperty("width", &JSFoo::width, &JSFoo::setWidth);
//   cls.addProperty("ready", &JSFoo::ready);      // read-only
//   cls.addConstant("DONE", 4);
//   cls.addConstructor<const char*>();            // JSCConstructor1<JSFoo, const char*>
//   cls.exportAsConstructor("Foo");               // or exportAsGlobalObject("foo", instance)
//
// A member may also take the script arguments as they come, (ctx, argc,
// argv) -> JSValueRef, a getter (ctx) -> JSValueRef and a setter
// (ctx, JSValueRef), for members that read their arguments themselves.
// setStyle before the export chooses the type id name and quiet misuse
// (JSCClassStyle).
//
// Script objects made for T own their native object: the finalizer deletes
// it when the script object is collected, at the latest when the context is
// released. T derives from JsObjBase (first) and usually JSObjNode.
// Thread: script, everything here.
#include "JSCArg.h"
#include "JSCCallback.h"
#include "JSCClassCore.h"
#include "JSCClassResetList.h"
#include "JSCConstructor.h"
#include "JSTlsData.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace zelo {

template <class T>
class JSCClass {
  static_assert(std::is_base_of_v<JSObjBaseJSC, T>, "bound classes derive from JsObjBase");

public:
  static JSCClass& getInstance() {
    static JSCClass instance;
    return instance;
  }

  template <class M>
  void addMethod(const char* name, M member) {
    m_core.addMethod(name, std::make_unique<JSCCallback<T, M>>(member));
  }
  // A member that needs no this: the callback is the function object itself.
  void addFunction(const char* name, JSObjectCallAsFunctionCallback callback) {
    m_core.addFunction(name, callback);
  }
  template <class G>
  void addProperty(const char* name, G getter) {
    m_core.addProperty(name, std::make_unique<JSCCallback<T, G>>(getter), nullptr);
  }
  template <class G, class S>
  void addProperty(const char* name, G getter, S setter) {
    m_core.addProperty(name, std::make_unique<JSCCallback<T, G>>(getter),
                       std::make_unique<JSCCallback<T, S>>(setter));
  }
  void addConstant(const char* name, int32_t value) { m_core.addConstant(name, value); }
  // Stores a JSCConstructor0/1/2 adapter.
  void addConstructor(std::unique_ptr<IJSCCallback> adapter) {
    m_core.addConstructor(std::move(adapter));
  }
  template <class... A>
  void addConstructor() {
    m_core.addConstructor(std::make_unique<JSCConstructor<T, A...>>());
  }
  void setNoNew(bool noNew) { m_core.setNoNew(noNew); }
  void setStyle(const JSCClassStyle& style) { m_core.setStyle(style); }

  void exportJS(const char* name, T* instance = nullptr) { m_core.exportJS(name, instance); }
  // The two ways a defineJSClass ends: export, then append reset to the list.
  void exportAsConstructor(const char* name) {
    setNoNew(false);
    exportJS(name);
    getJSClassResetList().push_back(&JSCClass::reset);
  }
  void exportAsGlobalObject(const char* name, T* instance) {
    setNoNew(false);
    exportJS(name, instance);
    setNoNew(true);
    getJSClassResetList().push_back(&JSCClass::reset);
  }

  JSObjectRef wrapObject(T* instance) { return m_core.wrapObject(currentJSContext(), instance); }
  JSObjectRef wrapNew(JSContextRef ctx, T* instance, JSValueRef* exception) {
    return m_core.wrapNew(ctx, instance, exception);
  }
  JSObjectRef makeEmptyObject(JSContextRef ctx) { return m_core.makeEmptyObject(ctx); }
  // T of a script object wrapped by this class; null for any other value.
  static T* nativeOf(JSContextRef ctx, JSValueRef value) {
    return static_cast<T*>(getInstance().m_core.nativeOf(ctx, value));
  }
  static void reset() { getInstance().m_core.clear(); }

  int32_t typeId() const { return m_core.typeId(); }
  JSClassRef classRef() const { return m_core.classRef(); }

  static JSValueRef callAsFunctionCallback(JSContextRef ctx, JSObjectRef function,
                                           JSObjectRef thisObject, size_t argc,
                                           const JSValueRef argv[], JSValueRef* exception) {
    return getInstance().m_core.callAsFunction(ctx, function, thisObject, argc, argv, exception);
  }
  static JSObjectRef newWrap(JSContextRef ctx, JSObjectRef constructor, size_t argc,
                             const JSValueRef argv[], JSValueRef* exception) {
    return getInstance().m_core.callAsConstructor(ctx, constructor, argc, argv, exception);
  }
  static void destroyWrap(JSObjectRef object) { JSCClassCore::finalize(object); }
  static bool hasProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name) {
    return getInstance().m_core.hasProperty(ctx, object, name);
  }
  static JSValueRef getProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                                JSValueRef* exception) {
    return getInstance().m_core.getProperty(ctx, object, name, exception);
  }
  static bool setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                          JSValueRef value, JSValueRef* exception) {
    return getInstance().m_core.setProperty(ctx, object, name, value, exception);
  }
  static bool isInstanceOf(JSContextRef ctx, JSObjectRef, JSValueRef candidate, JSValueRef*) {
    return getInstance().m_core.isInstanceOf(ctx, candidate);
  }

private:
  JSCClass()
      : m_core(typeid(T).name(),
               {&callAsFunctionCallback, &newWrap, &destroyWrap, &hasProperty, &getProperty,
                &setProperty, &isInstanceOf},
               makeDefault()) {}

  static JSCClassCore::MakeDefaultFn makeDefault() {
    if constexpr (std::is_default_constructible_v<T>)
      return []() -> JSObjBaseJSC* { return new T(); };
    else
      return nullptr;
  }

  JSCClassCore m_core;
};

} // namespace zelo
