/*
 * Backs one bound class: registration fills the member tables, exportJS turns them into a
 * JavaScriptCore class, and the callback methods then answer scripts from those tables. Script
 * objects carry their native object as private data, and nativeOf checks the class before handing
 * that pointer out. A method read returns the record's native function object, and callAsFunction
 * maps that object back to its record, where an override or an overload is picked. Overrides are
 * held by name for the whole class, not per object. Constants are copied onto an object as it is
 * wrapped, so they must be added before that, and wrapping needs exportJS to have run.
 */
#include "JSCClassCore.h"
#include "JSCInstancePrototype.h"

#include "JMHash.h"
#include "JMLog.h"
#include "JSDeferredRelease.h"
#include "JSNativeCallScope.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cstring>

namespace zelo {

namespace {

// A property name as UTF-8, on the stack for the usual short names.
class PropertyName {
public:
  // The maximum size allows three bytes per UTF-16 unit plus the terminator: 63 units need 190
  // bytes and fit the 192-byte buffer, 64 need 193 and go to the heap.
  explicit PropertyName(JSStringRef name) {
    size_t capacity = JSStringGetMaximumUTF8CStringSize(name);
    char* buffer = m_small;
    if (capacity > sizeof m_small) {
      m_large.resize(capacity);
      buffer = m_large.data();
    }
    size_t written = JSStringGetUTF8CString(name, buffer, capacity);
    // The written count includes the terminator, so "abc" reports 4 and the view takes 3. A count
    // of 0 gives an empty view, which callers treat as no name. The view points into this object
    // and must not outlive it.
    m_view = std::string_view(buffer, written > 0 ? written - 1 : 0);
  }
  std::string_view view() const { return m_view; }

private:
  char m_small[192];
  std::string m_large;
  std::string_view m_view;
};

JSValueRef fail(JSContextRef ctx, JSValueRef* exception, const char* message) {
  setJSException(ctx, exception, message);
  return JSValueMakeUndefined(ctx);
}

} // namespace

// The type id is a hash of the type name alone, so it stays the same whenever the class is bound
// again.
JSCClassCore::JSCClassCore(const char* typeName, const Callbacks& callbacks,
                           MakeDefaultFn makeDefault)
    : m_callbacks(callbacks), m_makeDefault(makeDefault),
      m_typeId(hash131(typeName, static_cast<int>(std::strlen(typeName)))),
      m_typeIdName(JSStringCreateWithUTF8CString(JSCClassStyle{}.typeIdName)) {}

JSCClassCore::~JSCClassCore() {
  // clear() keeps the type id name so that the class can be bound again; only the destructor gives
  // it up.
  clear();
  JSStringRelease(m_typeIdName);
}

// Objects already stamped keep the old id name, while isInstanceOf looks for the new one, which is
// why the style has to be settled before export.
void JSCClassCore::setStyle(const JSCClassStyle& style) {
  JSStringRelease(m_typeIdName);
  m_typeIdName = JSStringCreateWithUTF8CString(style.typeIdName);
  m_quietMisuse = style.quietMisuse;
}

// A second adapter under the same name becomes another overload of the one function object;
// callAsFunction later chooses between them by argument count.
void JSCClassCore::addMethod(const char* name, std::unique_ptr<IJSCCallback> adapter) {
  if (JSCMethodRecord* record = findMember(name)) {
    if (record->kind != JSCMethodRecord::Kind::Method) {
      JM_LOG_ERROR("JSCClass::addMethod error %s is a property", name);
      return;
    }
    record->overloads.addCallback(std::move(adapter));
    return;
  }
  JSCMethodRecord* record =
      addFunctionRecord(name, JSCMethodRecord::Kind::Method, m_callbacks.callAsFunction);
  if (!record) return;
  record->overloads.addCallback(std::move(adapter));
  // Only methods enter this map. A plain function has its own callback and does not come through
  // callAsFunction.
  m_methodsByFunction[record->function] = record;
}

void JSCClassCore::addFunction(const char* name, JSObjectCallAsFunctionCallback callback) {
  if (findMember(name)) {
    JM_LOG_ERROR("JSCClass::addFunction error %s is defined twice", name);
    return;
  }
  addFunctionRecord(name, JSCMethodRecord::Kind::Function, callback);
}

// The name must not be a member yet: emplace would drop the new record and the returned pointer
// would dangle. Both callers look it up first.
JSCMethodRecord* JSCClassCore::addFunctionRecord(const char* name, JSCMethodRecord::Kind kind,
                                                 JSObjectCallAsFunctionCallback callback) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) {
    JM_LOG_ERROR("JSCClass::addMethod error no script context for %s", name);
    return nullptr;
  }
  auto record = std::make_unique<JSCMethodRecord>();
  record->kind = kind;
  record->name = name;
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  record->function = JSObjectMakeFunctionWithCallback(ctx, nameString, callback);
  JSStringRelease(nameString);
  // The record lives in native memory, which the collector does not scan, so the function object
  // needs this protection until clear() lifts it.
  JSValueProtect(ctx, record->function);
  JSCMethodRecord* added = record.get();
  // The map holds the record through a unique_ptr, so its address survives a rehash and the raw
  // pointers in m_methodsByFunction stay valid.
  m_members.emplace(record->name, std::move(record));
  return added;
}

// The first definition of a name wins and a later one is dropped silently. A null setter makes the
// property read-only; the getter must be set, as getProperty calls it unchecked.
void JSCClassCore::addProperty(const char* name, std::unique_ptr<IJSCCallback> getter,
                               std::unique_ptr<IJSCCallback> setter) {
  if (findMember(name)) return;
  auto record = std::make_unique<JSCMethodRecord>();
  record->kind = JSCMethodRecord::Kind::Property;
  record->name = name;
  record->getter = std::move(getter);
  record->setter = std::move(setter);
  m_members.emplace(record->name, std::move(record));
}

void JSCClassCore::addConstant(const char* name, int32_t value) {
  // The list owns this string until clear(), and wrapObject uses it again for each object.
  m_constants.push_back({JSStringCreateWithUTF8CString(name), value});
}

void JSCClassCore::addConstructor(std::unique_ptr<IJSCCallback> adapter) {
  m_constructors.addCallback(std::move(adapter));
}

void JSCClassCore::exportJS(const char* name, JSObjBaseJSC* instance) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) {
    JM_LOG_ERROR("JSCClass::exportJS error no script context for %s", name);
    return;
  }
  // Drops only this core's reference. Objects made from the previous class keep it alive, but
  // nativeOf no longer accepts them.
  if (m_classRef) JSClassRelease(m_classRef);
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.attributes = kJSClassAttributeNone;
  definition.className = name;
  // A quiet class's instances are plain objects to the script, not callable.
  if (!m_quietMisuse) definition.callAsFunction = m_callbacks.callAsFunction;
  definition.callAsConstructor = m_callbacks.callAsConstructor;
  definition.finalize = m_callbacks.finalize;
  definition.hasProperty = m_callbacks.hasProperty;
  definition.getProperty = m_callbacks.getProperty;
  definition.setProperty = m_callbacks.setProperty;
  definition.hasInstance = m_callbacks.hasInstance;
  m_classRef = JSClassCreate(&definition);

  // Without an instance the object has null private data, which is how the callbacks tell the
  // constructor from a real instance.
  JSObjectRef object = instance ? wrapObject(ctx, instance) : JSObjectMake(ctx, m_classRef, nullptr);
  if (!object) return;
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(ctx, JSContextGetGlobalObject(ctx), nameString, object,
                      kJSPropertyAttributeNone, nullptr);
  JSStringRelease(nameString);
}

// From here on the script object owns the instance, and finalize deletes it. On a null return
// ownership has not moved, and the caller still has to deal with the instance.
JSObjectRef JSCClassCore::wrapObject(JSContextRef ctx, JSObjBaseJSC* instance) {
  if (!instance || !m_classRef || !ctx) return nullptr;
  if (instance->hasJSObject()) {
    // A second script object would delete the same native object again.
    JM_LOG_ERROR("JSCClass::wrapObject error object already has a script object");
    return nullptr;
  }
  JSObjectRef object = JSObjectMake(ctx, m_classRef, instance);
  instance->attachJSObject(object);
  setTypeId(ctx, object);
  for (const Constant& constant : m_constants)
    JSObjectSetProperty(ctx, object, constant.name, JSValueMakeNumber(ctx, constant.value),
                        kJSPropertyAttributeReadOnly, nullptr);
  return object;
}

// isInstanceOf looks the id up through the prototype chain, so an object that inherits from a
// marked prototype passes the test without an id of its own.
void markJSInstancePrototype(JSContextRef ctx, JSObjectRef prototype, int32_t typeId) {
  if (!ctx || !prototype) return;
  // Classes of the default style, the only ones whose instances script code makes.
  static JSStringRef const typeIdName = JSStringCreateWithUTF8CString(JSCClassStyle{}.typeIdName);
  JSObjectSetProperty(ctx, prototype, typeIdName, JSValueMakeNumber(ctx, typeId),
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete |
                          kJSPropertyAttributeDontEnum,
                      nullptr);
}

// Takes ownership in every case: the instance ends up either with the script object or deleted
// here, so the caller must not touch it after a null return.
JSObjectRef JSCClassCore::wrapNew(JSContextRef ctx, JSObjBaseJSC* instance,
                                  JSValueRef* exception) {
  JSObjectRef object = wrapObject(ctx, instance);
  if (!object) {
    delete instance;
    setJSException(ctx, exception, "JSCClass::wrapObject error");
  }
  return object;
}

JSObjectRef JSCClassCore::makeEmptyObject(JSContextRef ctx) {
  if (!m_classRef || !ctx) return nullptr;
  JSObjectRef object = JSObjectMake(ctx, m_classRef, nullptr);
  setTypeId(ctx, object);
  return object;
}

void JSCClassCore::setTypeId(JSContextRef ctx, JSObjectRef object) {
  JSObjectSetProperty(ctx, object, m_typeIdName, JSValueMakeNumber(ctx, m_typeId),
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
}

JSObjBaseJSC* JSCClassCore::nativeOf(JSContextRef ctx, JSValueRef value) const {
  if (!value || !ctx || !m_classRef || !JSValueIsObjectOfClass(ctx, value, m_classRef))
    return nullptr;
  // An object value is its object reference; skipping JSValueToObject saves
  // a lock round trip on every method call.
  return static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(const_cast<JSObjectRef>(value)));
}

// Returns the core to its unbound state; a second call finds nothing left to release. Until the
// next exportJS the null class makes nativeOf and wrapObject answer null.
void JSCClassCore::clear() {
  for (Constant& constant : m_constants) JSStringRelease(constant.name);
  m_constants.clear();
  for (auto& [name, record] : m_members)
    if (record->function) JSDeferredRelease::unprotect(record->function);
  m_members.clear();
  m_methodsByFunction.clear();
  if (m_classRef) JSClassRelease(m_classRef);
  m_classRef = nullptr;
  for (auto& [name, function] : m_overrides) JSDeferredRelease::unprotect(function);
  m_overrides.clear();
  m_constructors.releaseCallbacks();
}

// Checks the this object first, then finds the record by function object, then prefers an override
// over the native overloads. Adapters therefore run only with a this of the class that has a
// native object.
JSValueRef JSCClassCore::callAsFunction(JSContextRef ctx, JSObjectRef function,
                                        JSObjectRef thisObject, size_t argc,
                                        const JSValueRef argv[], JSValueRef* exception) {
  if (!nativeOf(ctx, thisObject)) {
    if (m_quietMisuse) return JSValueMakeUndefined(ctx);
    return fail(ctx, exception, "CallAsFunctionCallback this is null");
  }
  auto found = m_methodsByFunction.find(function);
  if (found == m_methodsByFunction.end())
    return fail(ctx, exception, "CallAsFunctionCallback can't find function");
  JSCMethodRecord* record = found->second;
  if (!m_overrides.empty()) {
    // Reading an overridden method still yields the native function object, so the replacement can
    // only take effect here, at the call.
    auto replaced = m_overrides.find(record->name);
    if (replaced != m_overrides.end()) {
      // The override's exception is the caller's exception.
      JSValueRef result =
          JSObjectCallAsFunction(ctx, replaced->second, thisObject, argc, argv, exception);
      return result ? result : JSValueMakeUndefined(ctx);
    }
  }
  IJSCCallback* adapter = record->overloads.choose(argc);
  if (!adapter) return fail(ctx, exception, "callAsFunctionCallback can't find function");
  return adapter->call(ctx, function, thisObject, argc, argv, exception);
}

// Tries the registered constructors by argument count first. The default maker is the fallback and
// ignores whatever arguments were passed.
JSObjectRef JSCClassCore::callAsConstructor(JSContextRef ctx, JSObjectRef constructor,
                                            size_t argc, const JSValueRef argv[],
                                            JSValueRef* exception) {
  if (m_noNew) {
    setJSException(ctx, exception, "can't new a global object");
    return nullptr;
  }
  if (IJSCCallback* adapter = m_constructors.choose(argc))
    return adapter->construct(ctx, constructor, argc, argv, exception);
  if (!m_makeDefault) {
    setJSException(ctx, exception, "callAsConstructor can't find constructor");
    return nullptr;
  }
  JSNativeCallScope scope(exception);
  return wrapNew(ctx, m_makeDefault(), exception);
}

void JSCClassCore::finalize(JSObjectRef object) {
  auto* instance = static_cast<JSObjBaseJSC*>(JSObjectGetPrivate(object));
  if (!instance) return;
  // Inside the collector: the destructor may free memory but any script value
  // it releases waits for the script thread (JSDeferredRelease).
  JSDeferredRelease::FinalizerScope inFinalizer;
  // Cuts the link before deletion, so the destructor does not see a script object that is already
  // being collected.
  instance->detachJSObject();
  delete instance;
}

JSCMethodRecord* JSCClassCore::findMember(std::string_view name) const {
  auto found = m_members.find(name);
  return found == m_members.end() ? nullptr : found->second.get();
}

// JavaScriptCore asks this before getProperty; a false answer sends the lookup on to ordinary
// properties and the prototype chain. That is how a quiet class hides its members on objects
// without an instance.
bool JSCClassCore::hasProperty(JSContextRef, JSObjectRef object, JSStringRef name) {
  if (m_quietMisuse && !JSObjectGetPrivate(object)) return false;
  PropertyName text(name);
  return !text.view().empty() && findMember(text.view());
}

JSValueRef JSCClassCore::getProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                                     JSValueRef* exception) {
  if (!JSObjectGetPrivate(object)) {
    setJSException(ctx, exception, "not a global object");
    return nullptr;
  }
  PropertyName text(name);
  if (text.view().empty()) {
    setJSException(ctx, exception, "GetProperty PropertyName is null");
    return nullptr;
  }
  JSCMethodRecord* record = findMember(text.view());
  if (!record) {
    setJSException(ctx, exception, "GetProperty can't find property");
    return nullptr;
  }
  // Returns the native function even when an override is set, so a script that writes this value
  // back reaches the branch in setMember that removes the override.
  if (record->kind != JSCMethodRecord::Kind::Property) return record->function;
  JSValueRef value = record->getter->call(ctx, nullptr, object, 0, nullptr, exception);
  return value ? value : JSValueMakeUndefined(ctx);
}

// False without an exception tells JavaScriptCore that the write was not taken, and it then stores
// an ordinary property. Names that are no member go that way in both styles.
bool JSCClassCore::setProperty(JSContextRef ctx, JSObjectRef object, JSStringRef name,
                               JSValueRef value, JSValueRef* exception) {
  if (!JSObjectGetPrivate(object)) {
    if (m_quietMisuse) return false;
    setJSException(ctx, exception, "not a global object");
    return false;
  }
  PropertyName text(name);
  if (text.view().empty()) {
    if (m_quietMisuse) return false;
    setJSException(ctx, exception, "SetProperty PropertyName is null");
    return false;
  }
  JSCMethodRecord* record = findMember(text.view());
  return record && setMember(ctx, object, *record, value, exception);
}

bool JSCClassCore::setMember(JSContextRef ctx, JSObjectRef object, JSCMethodRecord& record,
                             JSValueRef value, JSValueRef* exception) {
  if (record.kind == JSCMethodRecord::Kind::Property) {
    if (!record.setter) {
      if (!m_quietMisuse) setJSException(ctx, exception, "SetProperty property is read only");
      return false;
    }
    JSValueRef args[1] = {value};
    record.setter->call(ctx, nullptr, object, 1, args, exception);
    // The write counts as handled even if the setter raised; otherwise JavaScriptCore would go on
    // to store an ordinary property of that name.
    return true;
  }
  if (m_quietMisuse || record.kind == JSCMethodRecord::Kind::Function) return false;
  // The object test comes first because JSValueToObject would box a primitive. For a value that is
  // already an object the conversion cannot fail, so no exception slot is passed.
  if (!JSValueIsObject(ctx, value) ||
      !JSObjectIsFunction(ctx, JSValueToObject(ctx, value, nullptr))) {
    setJSException(ctx, exception, "SetProperty property is function object");
    return false;
  }
  JSObjectRef function = JSValueToObject(ctx, value, nullptr);
  if (function == record.function) {
    // Its own native function back: the member runs natively again (as an
    // override it would call itself without end).
    removeOverride(record.name);
    return true;
  }
  setOverride(ctx, record.name, function);
  return true;
}

void JSCClassCore::removeOverride(const std::string& name) {
  auto found = m_overrides.find(name);
  if (found == m_overrides.end()) return;
  JSDeferredRelease::unprotect(found->second);
  m_overrides.erase(found);
}

// Protects the new function before letting go of the old one. Writing the same function twice
// takes its count from 1 to 2 and back to 1, so it is not left unprotected in between.
void JSCClassCore::setOverride(JSContextRef ctx, const std::string& name, JSObjectRef function) {
  JSValueProtect(ctx, function);
  auto [entry, added] = m_overrides.try_emplace(name, function);
  if (!added) {
    JSDeferredRelease::unprotect(entry->second);
    entry->second = function;
  }
}

// Compares the type id rather than the JavaScriptCore class, so marked prototypes count as well.
// It must not be used to justify a cast to the native type; nativeOf is the check for that.
bool JSCClassCore::isInstanceOf(JSContextRef ctx, JSValueRef candidate) {
  if (!candidate || !JSValueIsObject(ctx, candidate)) return false;
  JSObjectRef object = JSValueToObject(ctx, candidate, nullptr);
  if (!JSObjectHasProperty(ctx, object, m_typeIdName)) return false;
  JSValueRef id = JSObjectGetProperty(ctx, object, m_typeIdName, nullptr);
  return id && JSValueIsNumber(ctx, id) && jsValueToInt(ctx, id) == m_typeId;
}

} // namespace zelo
