#pragma once
// The registry of named native classes that script reaches through
// "morix".callMethod. A class registers handlers by method name; a call to
// an unknown class or method answers "{}". Answers and parameters may hold
// secrets (logins, orders), so logs name class, method and length only.
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace zelo {

class Reflection {
public:
  // (object id, JSON parameter text) -> answer text ("{}" or {"v": ...}).
  using Method = std::function<std::string(int objectId, const std::string& jsonParam)>;

  // Thread: main, before the engine starts.
  void registerMethod(const std::string& className, const std::string& method, Method handler);
  // Thread: script. Synchronous.
  std::string callMethod(int objectId, const std::string& className, const std::string& method,
                         const std::string& jsonParam);
  // Thread: main (engine reload).
  void clearReflectionObjects() {}

private:
  std::mutex m_mutex;
  std::map<std::string, Method> m_methods; // "class.method"
};

} // namespace zelo
