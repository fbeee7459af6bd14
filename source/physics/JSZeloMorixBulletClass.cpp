/*
 * Builds the script object as a JavaScript function with one accessor per native method, and runs
 * the calls made on it. addMethod wraps each adapter in a protected function and must run for
 * every method before exportObject, which turns the collected names into properties. A call
 * arrives in callMethod, which finds the method by its function object and runs the script's
 * override or the native adapter; assigning a property arrives in setMethod, which installs or
 * drops that override. All this state belongs to one script context until clear, registered by
 * exportObject, empties it.
 */
#include "JSZeloMorixBulletClass.h"

#include "JMHash.h"
#include "JMPhysicsCallName.h"
#include "JSCClassResetList.h"
#include "JSDeferredRelease.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"
#include "JSZeloMorixBullet.h"

#include <cstring>
#include <typeinfo>
#include <vector>

namespace zelo {

namespace {

int32_t classId() {
  // Hashed once and kept. The text of a type name depends on the compiler, so the id is good for
  // comparing within a running program, not for storing.
  static const int32_t id = [] {
    const char* name = typeid(JSZeloMorixBullet).name();
    return hash131(name, static_cast<int>(std::strlen(name)));
  }();
  return id;
}

JSValueRef failMethodCall(JSContextRef ctx, JSValueRef* exception, const char* message) {
  setJSException(ctx, exception, message);
  return JSValueMakeUndefined(ctx);
}

} // namespace

JSZeloMorixBulletClass& JSZeloMorixBulletClass::getInstance() {
  static JSZeloMorixBulletClass instance;
  return instance;
}

void JSZeloMorixBulletClass::addMethod(const char* name, std::unique_ptr<IJSCFunction> adapter) {
  JSGlobalContextRef ctx = currentJSContext();
  // The first method of a name wins; a later adapter is simply destroyed.
  if (!ctx || m_functionsByName.count(name)) return;
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectRef function = JSObjectMakeFunctionWithCallback(ctx, nameString, &callMethod);
  JSStringRelease(nameString);
  // The maps hold bare pointers the garbage collector does not see. Unprotected, a function could
  // be collected and its address reused, and callMethod would then match the wrong object.
  JSValueProtect(ctx, function);
  // Read before the adapter is moved from: arguments of one call have no fixed order of
  // evaluation.
  int arity = adapter->argCount();
  m_methods.emplace(function, Method{name, std::move(adapter), arity});
  m_functionsByName.emplace(name, function);
  m_names.emplace_back(name);
}

void JSZeloMorixBulletClass::exportObject(const char* name, JSZeloMorixBullet* instance) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !instance || instance->hasJSObject()) return;
  m_wrapper = wrapInstance(ctx, instance);
  m_object = makeObject(ctx, name);
  if (!m_object) return;
  JSValueProtect(ctx, m_object);
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(ctx, JSContextGetGlobalObject(ctx), nameString, m_object,
                      kJSPropertyAttributeNone, nullptr);
  JSStringRelease(nameString);
  getJSClassResetList().push_back(&JSZeloMorixBulletClass::reset);
}

JSObjectRef JSZeloMorixBulletClass::wrapInstance(JSContextRef ctx, JSZeloMorixBullet* instance) {
  // One class for the process: every context's wrapper is of it.
  static JSClassRef wrapperClass = [] {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = "JSZeloMorixBullet";
    definition.finalize = &finalize;
    return JSClassCreate(&definition);
  }();
  // The private pointer loses its type, and the instance has several bases, so it is stored as
  // exactly the base that finalize casts back to.
  JSObjectRef wrapper = JSObjectMake(ctx, wrapperClass, static_cast<JSObjBaseJSC*>(instance));
  instance->attachJSObject(wrapper);
  JSValueProtect(ctx, wrapper);
  return wrapper;
}

JSObjectRef JSZeloMorixBulletClass::makeObject(JSContextRef ctx, const char* name) {
  static const char* kParameters[] = {"call", "refuseNew", "setMethod", "names", "methods", "classId"};
  // The getter keeps returning the native function even after an assignment; the override takes
  // effect inside callMethod. So after o.m = f, o.m is not f, yet o.m() runs f. Calling the object
  // itself reaches callMethod with a function no method is filed under, and throws.
  static const char* kBody = R"JS(
var apply = Reflect.apply;
var object = function () { return apply(new.target ? refuseNew : call, this, arguments); };
function accessor(name, method, enumerable) {
  return { get: function () { return method; },
           set: function (value) { setMethod(name, value); }, enumerable: enumerable };
}
for (var i = 0; i < names.length; i++) Object.defineProperty(object, names[i], accessor(names[i], methods[i], true));
Object.defineProperty(object, '', accessor('', undefined, false));
Object.defineProperty(object, '__cppclstypeid', { value: classId, enumerable: true });
Object.defineProperty(object, Symbol.hasInstance, { value: function (candidate) {
  return candidate !== null && (typeof candidate === 'object' || typeof candidate === 'function') &&
         typeof candidate.__cppclstypeid === 'number' && (candidate.__cppclstypeid | 0) === classId;
} });
return object;
)JS";
  JSStringRef parameters[6];
  for (int i = 0; i < 6; ++i) parameters[i] = JSStringCreateWithUTF8CString(kParameters[i]);
  JSStringRef body = JSStringCreateWithUTF8CString(kBody);
  JSStringRef source = JSStringCreateWithUTF8CString(name);
  JSObjectRef maker = JSObjectMakeFunction(ctx, nullptr, 6, parameters, body, source, 1, nullptr);
  for (JSStringRef parameter : parameters) JSStringRelease(parameter);
  JSStringRelease(body);
  JSStringRelease(source);
  if (!maker) return nullptr;
  std::vector<JSValueRef> names, methods;
  for (const std::string& methodName : m_names) {
    names.push_back(makeJSString(ctx, methodName.c_str()));
    methods.push_back(m_functionsByName[methodName]);
  }
  // Same order as kParameters; the script body knows these values by position only.
  JSValueRef arguments[6] = {
      JSObjectMakeFunctionWithCallback(ctx, nullptr, &callMethod),
      JSObjectMakeFunctionWithCallback(ctx, nullptr, &refuseNew),
      JSObjectMakeFunctionWithCallback(ctx, nullptr, &setMethod),
      JSObjectMakeArray(ctx, names.size(), names.data(), nullptr),
      JSObjectMakeArray(ctx, methods.size(), methods.data(), nullptr),
      JSValueMakeNumber(ctx, classId())};
  JSValueRef object = JSObjectCallAsFunction(ctx, maker, nullptr, 6, arguments, nullptr);
  return object && JSValueIsObject(ctx, object) ? JSValueToObject(ctx, object, nullptr) : nullptr;
}

void JSZeloMorixBulletClass::reset() { getInstance().clear(); }

// Gives back every protection taken by addMethod, setMethod, exportObject and wrapInstance. With
// m_object null, any method function still held by script throws when called.
void JSZeloMorixBulletClass::clear() {
  for (auto& [function, method] : m_methods) {
    JSDeferredRelease::unprotect(function);
    if (method.override) JSDeferredRelease::unprotect(method.override);
  }
  m_methods.clear();
  m_functionsByName.clear();
  m_names.clear();
  if (m_object) JSDeferredRelease::unprotect(m_object);
  m_object = nullptr;
  if (m_wrapper) JSDeferredRelease::unprotect(m_wrapper);
  m_wrapper = nullptr;
}

JSValueRef JSZeloMorixBulletClass::callMethod(JSContextRef ctx, JSObjectRef function,
                                              JSObjectRef thisObject, size_t argc,
                                              const JSValueRef argv[], JSValueRef* exception) {
  auto& self = getInstance();
  // A method works only when called on the object: var f = o.m; f() throws.
  if (!thisObject || thisObject != self.m_object)
    return failMethodCall(ctx, exception, "CallAsFunctionCallback this is null");
  auto found = self.m_methods.find(function);
  if (found == self.m_methods.end())
    return failMethodCall(ctx, exception, "CallAsFunctionCallback can't find function");
  Method& method = found->second;
  // An override gets the arguments as they came, with no check of their number.
  if (method.override) {
    // The override's exception is the caller's exception.
    JSValueRef result = JSObjectCallAsFunction(ctx, method.override, thisObject, argc, argv, exception);
    return result ? result : JSValueMakeUndefined(ctx);
  }
  // Too few arguments throw before the adapter runs; surplus ones are passed on. With an arity of
  // 2, one argument throws and three go through.
  if (argc < static_cast<size_t>(method.arity))
    return failMethodCall(ctx, exception, "callAsFunctionCallback can't find function");
  phys::JMPhysicsCallName name(method.name.c_str());
  return method.adapter->call(ctx, function, thisObject, argc, argv, exception);
}

JSValueRef JSZeloMorixBulletClass::refuseNew(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t,
                                             const JSValueRef[], JSValueRef* exception) {
  return failMethodCall(ctx, exception, "can't new a global object");
}

JSValueRef JSZeloMorixBulletClass::setMethod(JSContextRef ctx, JSObjectRef, JSObjectRef,
                                             size_t argc, const JSValueRef argv[],
                                             JSValueRef* exception) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  std::string name = jsValueToStdString(ctx, argv[0]);
  if (name.empty()) return failMethodCall(ctx, exception, "SetProperty PropertyName is null");
  auto& self = getInstance();
  auto named = self.m_functionsByName.find(name);
  // Assigning to an unknown name is ignored without an exception.
  if (named == self.m_functionsByName.end()) return JSValueMakeUndefined(ctx);
  JSObjectRef function = JSValueIsObject(ctx, argv[1]) ? JSValueToObject(ctx, argv[1], nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx, function))
    return failMethodCall(ctx, exception, "SetProperty property is function object");
  Method& method = self.m_methods.find(named->second)->second;
  // Reached only once the new value is known to be a function, so a refused assignment leaves the
  // old override working.
  if (method.override) JSDeferredRelease::unprotect(method.override);
  method.override = nullptr;
  // Its own native function back: the method runs natively again (as an
  // override it would call itself without end).
  if (function == named->second) return JSValueMakeUndefined(ctx);
  JSValueProtect(ctx, function);
  method.override = function;
  return JSValueMakeUndefined(ctx);
}

void JSZeloMorixBulletClass::finalize(JSObjectRef wrapper) {
  auto* base = static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(wrapper));
  if (!base) return;
  JSDeferredRelease::FinalizerScope inFinalizer;
  base->detachJSObject();
  // The cast goes back through the base stored by wrapInstance, which restores the object's real
  // address. The destructor then clears the shared instance pointer, so the next getInstance
  // starts afresh.
  delete static_cast<JSZeloMorixBullet*>(base);
}

} // namespace zelo
