#pragma once
// Everything of a class binding that does not depend on the native type: the
// member records, constants, overrides, the JavaScriptCore class and the
// behaviour of its callbacks. JSCClass<T> owns one and hands JavaScriptCore
// its own static callbacks (the C callbacks carry no user data, so each bound
// class needs its own set) which forward here.
// Thread: script, except the destructor (process exit).
#include "JSCClassStyle.h"
#include "JSCMethodRecord.h"
#include "JSObjBaseJSC.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelo {

class JSCClassCore {
public:
  struct Callbacks {
    JSObjectCallAsFunctionCallback callAsFunction;
    JSObjectCallAsConstructorCallback callAsConstructor;
    JSObjectFinalizeCallback finalize;
    JSObjectHasPropertyCallback hasProperty;
    JSObjectGetPropertyCallback getProperty;
    JSObjectSetPropertyCallback setProperty;
    JSObjectHasInstanceCallback hasInstance;
  };
  using MakeDefaultFn = JSObjBaseJSC* (*)();

  JSCClassCore(const char* typeName, const Callbacks& callbacks, MakeDefaultFn makeDefault);
  ~JSCClassCore();
  JSCClassCore(const JSCClassCore&) = delete;
  JSCClassCore& operator=(const JSCClassCore&) = delete;

  void addMethod(const char* name, std::unique_ptr<IJSCCallback> adapter);
  void addFunction(const char* name, JSObjectCallAsFunctionCallback callback);
  void addProperty(const char* name, std::unique_ptr<IJSCCallback> getter,
                   std::unique_ptr<IJSCCallback> setter);
  void addConstant(const char* name, int32_t value);
  void addConstructor(std::unique_ptr<IJSCCallback> adapter);
  // Before the class is exported.
  void setStyle(const JSCClassStyle& style);
  void setNoNew(bool noNew) { m_noNew = noNew; }
  bool noNew() const { return m_noNew; }

  // Creates the script class and sets the instance's script object (global
  // object) or the class object (constructor) on the global object.
  void exportJS(const char* name, JSObjBaseJSC* instance);
  JSObjectRef wrapObject(JSContextRef ctx, JSObjBaseJSC* instance);
  // wrapObject for an object made by `new`; deletes it when it cannot be wrapped.
  JSObjectRef wrapNew(JSContextRef ctx, JSObjBaseJSC* instance, JSValueRef* exception);
  // An object of the class with no native object (an empty slot's stand-in).
  JSObjectRef makeEmptyObject(JSContextRef ctx);
  // The native object of a script object of this class; null for anything else.
  JSObjBaseJSC* nativeOf(JSContextRef ctx, JSValueRef value) const;
  void clear();

  int32_t typeId() const { return m_typeId; }
  JSClassRef classRef() const { return m_classRef; }

  JSValueRef callAsFunction(JSContextRef ctx, JSObjectRef function, JSObjectRef thisObject,
                            size_t argc, const JSValueRef argv[], JSValueRef* exception);
  JSObjectRef callAsConstructor(JSContextRef ctx, JSObjectRef constructor, size_t argc,
                                const JSValueRef argv[], JSValueRef* exception);
  static void finalize(JSObjectRef object);
  bool hasProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name);
  JSValueRef getProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                         JSValueRef* exception);
  bool setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name, JSValueRef value,
                   JSValueRef* exception);
  bool isInstanceOf(JSContextRef ctx, JSValueRef candidate);

private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
  struct Constant {
    JSStringRef name;
    int32_t value;
  };

  JSCMethodRecord* findMember(std::string_view name) const;
  JSCMethodRecord* addFunctionRecord(const char* name, JSCMethodRecord::Kind kind,
                                     JSObjectCallAsFunctionCallback callback);
  void setTypeId(JSContextRef ctx, JSObjectRef object);
  bool setMember(JSContextRef ctx, JSObjectRef object, JSCMethodRecord& record, JSValueRef value,
                 JSValueRef* exception);
  void setOverride(JSContextRef ctx, const std::string& name, JSObjectRef function);
  void removeOverride(const std::string& name);

  Callbacks m_callbacks;
  MakeDefaultFn m_makeDefault;
  std::vector<Constant> m_constants;
  NameMap<std::unique_ptr<JSCMethodRecord>> m_members;
  std::unordered_map<JSObjectRef, JSCMethodRecord*> m_methodsByFunction;
  bool m_noNew = false;
  JSClassRef m_classRef = nullptr;
  NameMap<JSObjectRef> m_overrides;
  int32_t m_typeId;
  JSStringRef m_typeIdName;
  bool m_quietMisuse = false;
  JSCMethod m_constructors;
};

} // namespace zelo
