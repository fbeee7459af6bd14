/*
 * Routes script calls, given as class name, method name and a JSON array, to registered native
 * handlers, and builds the script text for callbacks the other way. m_mutex guards the class table
 * and the poster; m_lock guards the two tables that pair object ids with objects. Where both are
 * held, m_mutex is taken first. Handlers, factories and the poster are copied under the lock and
 * called after it is released, so they may use this object again. Failed calls are logged and
 * answered with "{}".
 */
#include "Reflection.h"

#include "JMLog.h"

#include <algorithm>

namespace zelo {

void Reflection::addClassMethod(const std::string& className, const std::string& method,
                                ClassMethod m) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The class entry is made on first use, so methods, factory and handler can be registered in any
  // order. The same method name again replaces the earlier handler.
  m_classes[className].classMethods[method] = std::move(m);
}

void Reflection::addInstanceMethod(const std::string& className, const std::string& method,
                                   InstanceMethod m) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_classes[className].instanceMethods[method] = std::move(m);
}

void Reflection::setFactory(const std::string& className, Factory factory,
                            const std::string& parent) {
  std::lock_guard<std::mutex> lock(m_mutex);
  NativeClass& native = m_classes[className];
  native.factory = std::move(factory);
  native.parent = parent;
}

void Reflection::setUnusableCallHandler(const std::string& className, UnusableCall handler) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_classes[className].unusable = std::move(handler);
}

void Reflection::setScriptPoster(std::function<void(const std::string&)> poster) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_poster = std::move(poster);
}

std::string Reflection::callMethod(int objectId, const std::string& className,
                                   const std::string& method, const std::string& jsonParam) {
  JM_LOG_INFO("Reflection::callMethod %d %s %s (%zu bytes)", objectId, className.c_str(),
              method.c_str(), jsonParam.size());
  std::unique_lock<std::mutex> lock(m_mutex);
  auto found = m_classes.find(className);
  if (found == m_classes.end()) {
    JM_LOG_ERROR("reflection error : can not find class [%s]", className.c_str());
    return "{}";
  }
  // The id -1 stands for the class itself. The held lock goes along, because the class entry is
  // passed by reference and must be read before unlocking.
  if (objectId == -1) return callClassMethod(found->second, method, jsonParam, lock);
  if (method == "<init>") {
    // create locks m_mutex itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    return create(objectId, className);
  }
  // The shared pointer keeps the object alive through the call, even if its id is replaced or the
  // tables are cleared meanwhile.
  std::shared_ptr<ReflectionObject> object;
  {
    std::lock_guard<std::mutex> tables(m_lock);
    auto it = m_pIDToObjectDic.find(objectId);
    if (it != m_pIDToObjectDic.end()) object = it->second;
  }
  if (!object) {
    JM_LOG_ERROR("reflection error : can not find object id [%i]", objectId);
    return "{}";
  }
  // The script may name the object's own class or an ancestor. The name only has to pass this
  // check; the method search below starts from the object's class.
  if (!isKindOf(object->className, className)) {
    JM_LOG_ERROR("reflection error : object of id [%i] is not king of class [%s]", objectId,
                 className.c_str());
    return "{}";
  }
  // Instance methods are looked up from the object's own class upwards.
  InstanceMethod target;
  // The first match wins, so a subclass method hides its parent's. The walk ends at an empty
  // parent name or at a class that is not registered.
  for (std::string name = object->className; !name.empty() && !target;) {
    auto native = m_classes.find(name);
    if (native == m_classes.end()) break;
    auto m = native->second.instanceMethods.find(method);
    if (m != native->second.instanceMethods.end()) target = m->second;
    name = native->second.parent;
  }
  lock.unlock();
  if (!target) {
    JM_LOG_ERROR("reflection error");
    return "{}";
  }
  auto args = argumentsFor(method, jsonParam);
  return args ? answer(target(*object, *args)) : "{}";
}

// Copies what it needs from the class entry and then unlocks; native must not be used after that.
// If the method is unknown or its arguments do not fit, the class's unusable-call handler is told
// the reason, if one is set.
std::string Reflection::callClassMethod(const NativeClass& native, const std::string& method,
                                        const std::string& jsonParam,
                                        std::unique_lock<std::mutex>& lock) {
  UnusableCall unusable = native.unusable;
  auto m = native.classMethods.find(method);
  ClassMethod target = m == native.classMethods.end() ? ClassMethod() : m->second;
  lock.unlock();
  const char* why = "unknown method";
  std::optional<Json> args;
  if (!target) JM_LOG_ERROR("reflection error");
  else args = argumentsFor(method, jsonParam, &why);
  if (args) return answer(target(*args));
  if (unusable) unusable(method, why);
  return "{}";
}

// The script gets "{}" on success and on failure alike; only the log tells them apart. The factory
// runs with no lock held.
std::string Reflection::create(int objectId, const std::string& className) {
  Factory factory;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_classes.find(className);
    if (found != m_classes.end()) factory = found->second.factory;
  }
  std::shared_ptr<ReflectionObject> object = factory ? factory() : nullptr;
  if (!object) {
    JM_LOG_ERROR("reflection error : alloc init class [%s] object failed", className.c_str());
    return "{}";
  }
  object->className = className;
  std::lock_guard<std::mutex> tables(m_lock);
  auto old = m_pIDToObjectDic.find(objectId);
  // A reused id drops the old object's reverse entry. Left behind, that raw pointer could later
  // match a new object at the same address.
  if (old != m_pIDToObjectDic.end()) m_pObjectToIDDic.erase(old->second.get());
  // This must come before the next line, which moves the pointer out of object.
  m_pObjectToIDDic[object.get()] = objectId;
  m_pIDToObjectDic[objectId] = std::move(object);
  return "{}";
}

// Thread: any, with m_mutex held.
bool Reflection::isKindOf(const std::string& className, const std::string& ancestor) const {
  for (std::string name = className; !name.empty();) {
    if (name == ancestor) return true;
    auto native = m_classes.find(name);
    if (native == m_classes.end()) return false;
    name = native->second.parent;
  }
  return false;
}

std::optional<Reflection::Json> Reflection::argumentsFor(const std::string& method,
                                                         const std::string& jsonParam,
                                                         const char** why) {
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches.
  Json args = Json::parse(jsonParam, nullptr, false);
  if (args.is_discarded() || !args.is_array()) {
    JM_LOG_ERROR("reflection error");
    if (why) *why = "the arguments are not a JSON array";
    return std::nullopt;
  }
  // Each colon in the name stands for one argument: "setTips:" needs an array of one element,
  // while "hideSplash" needs "[]".
  size_t needed = static_cast<size_t>(std::count(method.begin(), method.end(), ':'));
  if (args.size() != needed) {
    JM_LOG_ERROR("reflection error: argument number is [%lu] but need [%lu]",
                 static_cast<unsigned long>(args.size()), static_cast<unsigned long>(needed));
    if (why) *why = "wrong number of arguments";
    return std::nullopt;
  }
  return args;
}

// No result and a JSON null both give "{}"; a result of 5 gives an object whose "v" is 5.
std::string Reflection::answer(const Result& result) {
  if (!result) return "{}";
  Json wrapped = Json::object();
  if (!result->is_null()) wrapped["v"] = *result;
  try {
    return wrapped.dump(2);
  } catch (const Json::exception& error) {
    // A text that is not UTF-8 cannot be written as JSON.
    JM_LOG_ERROR("%s %s", error.what(), "the answer cannot be written as JSON");
    return "{}";
  }
}

// Class registrations stay. Calls with the old ids now fail, and callbacks from those objects go
// out with id -1.
void Reflection::clearReflectionObjects() {
  std::lock_guard<std::mutex> tables(m_lock);
  m_pIDToObjectDic.clear();
  m_pObjectToIDDic.clear();
}

std::string Reflection::platCallBackScript(int objectId, const std::string& className,
                                           const std::string& method, const Json& value) {
  Json message = Json::object();
  message["objId"] = objectId;
  message["cName"] = className;
  message["mName"] = method;
  // Null is sent as an empty text, so the script finds a "v" in every message.
  message["v"] = value.is_null() ? Json("") : value;
  return "morix.platCallBack(" + message.dump(2) + ")";
}

void Reflection::callbackToJSWithClassName(const std::string& className,
                                           const std::string& method, const Json& value) {
  try {
    // Building the message stays inside the try, since dump throws on text that is not valid
    // UTF-8. The callback is then dropped with a log line.
    post(platCallBackScript(-1, className, method, value));
  } catch (const Json::exception&) {
    JM_LOG_ERROR("callbackToJS error");
  }
}

// The pointer serves only as a lookup key and is not dereferenced. The class name is sent empty,
// so the id is what identifies the object.
void Reflection::callbackToJSWithObject(const ReflectionObject* object, const std::string& method,
                                        const Json& value) {
  int objectId = -1; // an object the script never created answers as a class would
  {
    std::lock_guard<std::mutex> tables(m_lock);
    auto found = m_pObjectToIDDic.find(object);
    if (found != m_pObjectToIDDic.end()) objectId = found->second;
  }
  try {
    post(platCallBackScript(objectId, "", method, value));
  } catch (const Json::exception&) {
    JM_LOG_ERROR("callbackToJS error");
  }
}

void Reflection::post(const std::string& script) {
  std::function<void(const std::string&)> poster;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    poster = m_poster;
  }
  // Without a poster the script text is dropped.
  if (poster) poster(script);
  JM_LOG_INFO("Reflection callback %zu bytes", script.size());
}

} // namespace zelo
