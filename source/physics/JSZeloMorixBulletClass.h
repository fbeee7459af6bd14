#pragma once
// The script class of "zeloMorixBullet". Its methods are ordinary read-only,
// don't-delete properties of the one script object, so a script finds a
// method by the engine's own cached property read instead of a class
// callback with a name conversion on every call. Each method is a native
// function that finds its adapter by the called function object, as a flat
// function does, and the adapters are those of the flat functions.
// A method runs only with the object itself as `this`: another object that
// copies its properties, its class id included, does not pass.
// Assigning a script function to a method name overrides the method until
// the context ends; assigning it its own function back ends the override.
// Thread: script, everything here.
#include "IJSCFunction.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace zelo {

class JSZeloMorixBullet;

class JSZeloMorixBulletClass {
public:
  static JSZeloMorixBulletClass& getInstance();

  void addMethod(const char* name, std::unique_ptr<IJSCFunction> adapter);
  // Wraps the instance, sets its object on the global object and has the
  // class cleared when the script thread ends its context.
  void exportObject(const char* name, JSZeloMorixBullet* instance);
  static void reset();

private:
  struct Method {
    std::string name;
    std::unique_ptr<IJSCFunction> adapter;
    int arity;
    JSObjectRef override = nullptr;
  };

  JSZeloMorixBulletClass() = default;
  void clear();
  Method* methodNamed(JSStringRef name);

  static JSValueRef callAsFunction(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                                   size_t argc, const JSValueRef argv[], JSValueRef* exception);
  static JSObjectRef callAsConstructor(JSContextRef ctx, JSObjectRef, size_t, const JSValueRef[],
                                       JSValueRef* exception);
  static bool setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                          JSValueRef value, JSValueRef* exception);
  static bool hasInstance(JSContextRef ctx, JSObjectRef, JSValueRef candidate, JSValueRef*);
  static void finalize(JSObjectRef object);

  std::unordered_map<JSObjectRef, Method> m_methods;
  std::unordered_map<std::string, JSObjectRef> m_functionsByName;
  JSClassRef m_classRef = nullptr;
  JSObjectRef m_object = nullptr;
};

} // namespace zelo
