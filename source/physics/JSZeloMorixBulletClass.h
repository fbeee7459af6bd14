#pragma once
// The script object "zeloMorixBullet" and its methods.
//
// A script reaches a method as `zeloMorixBullet.name(...)` in its inner
// loops, so the lookup must be one the engine caches: an object made from a
// JavaScriptCore class is never cached and costs a native property callback
// on every call. The object is therefore a plain script function (callable
// and constructible as the bound object was, refusing both) whose methods
// are accessor properties: the getter answers the method's native function,
// the setter hands an assignment to setMethod, which keeps the script's
// function as the method's override or refuses anything else. The engine
// inlines the getters, so a method call costs what a flat function call
// costs. A hidden wrapper of the native instance ends with the context.
//
// Each method is a native function that finds its adapter by the called
// function object, as a flat function does; the adapters are those of the
// flat rows. A method runs only with the object itself as `this`: another
// object that copies its properties, its class id included, does not pass.
// Thread: script, everything here.
#include "IJSCFunction.h"

#include <JavaScriptCore/JavaScript.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelo {

class JSZeloMorixBullet;

class JSZeloMorixBulletClass {
public:
  static JSZeloMorixBulletClass& getInstance();

  void addMethod(const char* name, std::unique_ptr<IJSCFunction> adapter);
  // Makes the object, sets it on the global object and has the class
  // cleared when the script thread ends its context.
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
  JSObjectRef makeObject(JSContextRef ctx, const char* name);
  JSObjectRef wrapInstance(JSContextRef ctx, JSZeloMorixBullet* instance);

  static JSValueRef callMethod(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                               size_t argc, const JSValueRef argv[], JSValueRef* exception);
  static JSValueRef refuseNew(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t,
                              const JSValueRef[], JSValueRef* exception);
  static JSValueRef setMethod(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                              const JSValueRef argv[], JSValueRef* exception);
  static void finalize(JSObjectRef wrapper);

  std::unordered_map<JSObjectRef, Method> m_methods;
  std::unordered_map<std::string, JSObjectRef> m_functionsByName;
  std::vector<std::string> m_names;  // in the order added
  JSObjectRef m_wrapper = nullptr;
  JSObjectRef m_object = nullptr;
};

} // namespace zelo
