#pragma once
// The registry of named native classes that script reaches through
// "morix".callMethod (object id, class, method, JSON array of arguments).
//
// Id -1 calls a class method; "<init>" under another id creates an
// instance and keeps it under that id until clearReflectionObjects; any
// other call goes to the instance of that id. A method takes as many
// arguments as its name has colons ("showWithText:" takes one). Answers are
// "{}" for a method without result and for every failure (one log line), or
// the pretty-printed {"v": result}. Asynchronous answers reach the script as
// "morix.platCallBack(<JSON>)". Arguments and answers may hold secrets
// (logins, orders), so logs name class, method and counts only.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zelo {

// An instance a script created; a native class's instances derive from it.
class ReflectionObject {
public:
  virtual ~ReflectionObject() = default;
  // The registered class it was created as.
  std::string className;
};

class Reflection {
public:
  using Json = nlohmann::ordered_json;
  // No value: the method returns nothing. A null value: it returned nil.
  using Result = std::optional<Json>;
  using ClassMethod = std::function<Result(const Json& args)>;
  using InstanceMethod = std::function<Result(ReflectionObject& self, const Json& args)>;
  using Factory = std::function<std::shared_ptr<ReflectionObject>()>;
  // A class call that cannot be made: the method, and why.
  using UnusableCall = std::function<void(const std::string& method, const char* reason)>;

  // Thread: any, usually main before the engine starts. A class may be
  // registered in parts; parent names the class it derives from.
  void addClassMethod(const std::string& className, const std::string& method, ClassMethod m);
  void addInstanceMethod(const std::string& className, const std::string& method,
                         InstanceMethod m);
  void setFactory(const std::string& className, Factory factory, const std::string& parent = {});
  // Thread: any. Told of every class call (id -1) of the class whose method
  // is unknown or whose arguments are not a JSON array of the right length,
  // on the calling thread, so the class can answer it as it answers others.
  void setUnusableCallHandler(const std::string& className, UnusableCall handler);
  // Thread: any. Where asynchronous answers go (script text to evaluate).
  void setScriptPoster(std::function<void(const std::string&)> poster);

  // Thread: script. Synchronous.
  std::string callMethod(int objectId, const std::string& className, const std::string& method,
                         const std::string& jsonParam);
  // Thread: main (engine reload).
  void clearReflectionObjects();

  // Thread: any. Asynchronous answers.
  void callbackToJSWithClassName(const std::string& className, const std::string& method,
                                 const Json& value);
  void callbackToJSWithObject(const ReflectionObject* object, const std::string& method,
                              const Json& value);
  // The script text of an asynchronous answer.
  static std::string platCallBackScript(int objectId, const std::string& className,
                                        const std::string& method, const Json& value);

private:
  struct NativeClass {
    std::string parent;
    Factory factory;
    std::map<std::string, ClassMethod> classMethods;
    std::map<std::string, InstanceMethod> instanceMethods;
    UnusableCall unusable;
  };

  std::string create(int objectId, const std::string& className);
  bool isKindOf(const std::string& className, const std::string& ancestor) const;
  // The arguments of a call, or none after a log line.
  static std::optional<Json> argumentsFor(const std::string& method, const std::string& jsonParam,
                                         const char** why = nullptr);
  std::string callClassMethod(const NativeClass& native, const std::string& method,
                              const std::string& jsonParam, std::unique_lock<std::mutex>& lock);
  static std::string answer(const Result& result);
  void post(const std::string& script);

  mutable std::mutex m_mutex; // m_classes, m_poster
  std::map<std::string, NativeClass> m_classes;
  std::function<void(const std::string&)> m_poster;
  std::mutex m_lock; // the two object tables
  std::map<int, std::shared_ptr<ReflectionObject>> m_pIDToObjectDic;
  std::map<const ReflectionObject*, int> m_pObjectToIDDic;
};

} // namespace zelo
