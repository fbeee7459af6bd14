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

namespace zelo {

namespace {

JSStringRef classIdName() {
  static JSStringRef name = JSStringCreateWithUTF8CString("__cppclstypeid");
  return name;
}

int32_t classId() {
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

std::string utf8Of(JSStringRef name) {
  std::string text(JSStringGetMaximumUTF8CStringSize(name), '\0');
  text.resize(JSStringGetUTF8CString(name, text.data(), text.size()));
  if (!text.empty()) text.pop_back();
  return text;
}

} // namespace

JSZeloMorixBulletClass& JSZeloMorixBulletClass::getInstance() {
  static JSZeloMorixBulletClass instance;
  return instance;
}

void JSZeloMorixBulletClass::addMethod(const char* name, std::unique_ptr<IJSCFunction> adapter) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || m_functionsByName.count(name)) return;
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectRef function = JSObjectMakeFunctionWithCallback(ctx, nameString, &callAsFunction);
  JSStringRelease(nameString);
  JSValueProtect(ctx, function);
  int arity = adapter->argCount();
  m_methods.emplace(function, Method{name, std::move(adapter), arity});
  m_functionsByName.emplace(name, function);
}

void JSZeloMorixBulletClass::exportObject(const char* name, JSZeloMorixBullet* instance) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !instance || instance->getJSObject()) return;
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.className = name;
  definition.callAsFunction = &callAsFunction;
  definition.callAsConstructor = &callAsConstructor;
  definition.setProperty = &setProperty;
  definition.hasInstance = &hasInstance;
  definition.finalize = &finalize;
  if (m_classRef) JSClassRelease(m_classRef);
  m_classRef = JSClassCreate(&definition);
  m_object = JSObjectMake(ctx, m_classRef, static_cast<JSObjBaseJSC*>(instance));
  instance->attachJSObject(m_object);
  JSValueProtect(ctx, m_object);
  constexpr JSPropertyAttributes kFixed = kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete;
  JSObjectSetProperty(ctx, m_object, classIdName(), JSValueMakeNumber(ctx, classId()), kFixed, nullptr);
  for (const auto& [methodName, function] : m_functionsByName) {
    JSStringRef nameString = JSStringCreateWithUTF8CString(methodName.c_str());
    JSObjectSetProperty(ctx, m_object, nameString, function, kFixed, nullptr);
    JSStringRelease(nameString);
  }
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(ctx, JSContextGetGlobalObject(ctx), nameString, m_object,
                      kJSPropertyAttributeNone, nullptr);
  JSStringRelease(nameString);
  getJSClassResetList().push_back(&JSZeloMorixBulletClass::reset);
}

void JSZeloMorixBulletClass::reset() { getInstance().clear(); }

void JSZeloMorixBulletClass::clear() {
  for (auto& [function, method] : m_methods) {
    JSDeferredRelease::unprotect(function);
    if (method.override) JSDeferredRelease::unprotect(method.override);
  }
  m_methods.clear();
  m_functionsByName.clear();
  if (m_object) JSDeferredRelease::unprotect(m_object);
  m_object = nullptr;
  if (m_classRef) JSClassRelease(m_classRef);
  m_classRef = nullptr;
}

JSZeloMorixBulletClass::Method* JSZeloMorixBulletClass::methodNamed(JSStringRef name) {
  auto function = m_functionsByName.find(utf8Of(name));
  if (function == m_functionsByName.end()) return nullptr;
  return &m_methods.find(function->second)->second;
}

JSValueRef JSZeloMorixBulletClass::callAsFunction(JSContextRef ctx, JSObjectRef function,
                                                  JSObjectRef thisObject, size_t argc,
                                                  const JSValueRef argv[], JSValueRef* exception) {
  auto& self = getInstance();
  if (!thisObject || thisObject != self.m_object)
    return failMethodCall(ctx, exception, "CallAsFunctionCallback this is null");
  auto found = self.m_methods.find(function);
  if (found == self.m_methods.end())
    return failMethodCall(ctx, exception, "CallAsFunctionCallback can't find function");
  Method& method = found->second;
  if (method.override) {
    // The override's exception is the caller's exception.
    JSValueRef result = JSObjectCallAsFunction(ctx, method.override, thisObject, argc, argv, exception);
    return result ? result : JSValueMakeUndefined(ctx);
  }
  if (argc < static_cast<size_t>(method.arity))
    return failMethodCall(ctx, exception, "callAsFunctionCallback can't find function");
  phys::JMPhysicsCallName name(method.name.c_str());
  return method.adapter->call(ctx, function, thisObject, argc, argv, exception);
}

JSObjectRef JSZeloMorixBulletClass::callAsConstructor(JSContextRef ctx, JSObjectRef, size_t,
                                                      const JSValueRef[], JSValueRef* exception) {
  setJSException(ctx, exception, "can't new a global object");
  return nullptr;
}

bool JSZeloMorixBulletClass::setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                                         JSValueRef value, JSValueRef* exception) {
  if (!JSObjectGetPrivate(object)) {
    setJSException(ctx, exception, "not a global object");
    return false;
  }
  if (JSStringGetLength(name) == 0) {
    setJSException(ctx, exception, "SetProperty PropertyName is null");
    return false;
  }
  Method* method = getInstance().methodNamed(name);
  if (!method) return false;
  JSObjectRef function = JSValueIsObject(ctx, value) ? JSValueToObject(ctx, value, nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx, function)) {
    setJSException(ctx, exception, "SetProperty property is function object");
    return false;
  }
  if (method->override) JSDeferredRelease::unprotect(method->override);
  method->override = nullptr;
  // Its own native function back: the method runs natively again (as an
  // override it would call itself without end).
  if (getInstance().m_functionsByName[method->name] == function) return true;
  JSValueProtect(ctx, function);
  method->override = function;
  return true;
}

bool JSZeloMorixBulletClass::hasInstance(JSContextRef ctx, JSObjectRef, JSValueRef candidate,
                                         JSValueRef*) {
  if (!candidate || !JSValueIsObject(ctx, candidate)) return false;
  JSObjectRef object = JSValueToObject(ctx, candidate, nullptr);
  if (!JSObjectHasProperty(ctx, object, classIdName())) return false;
  JSValueRef id = JSObjectGetProperty(ctx, object, classIdName(), nullptr);
  return id && JSValueIsNumber(ctx, id) && jsValueToInt(ctx, id) == classId();
}

void JSZeloMorixBulletClass::finalize(JSObjectRef object) {
  auto* instance = static_cast<JSZeloMorixBullet*>(static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(object)));
  if (!instance) return;
  JSDeferredRelease::FinalizerScope inFinalizer;
  instance->detachJSObject();
  delete instance;
}

} // namespace zelo
