#include "Reflection.h"

#include "JMLog.h"

namespace zelo {

void Reflection::registerMethod(const std::string& className, const std::string& method,
                                Method handler) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_methods[className + "." + method] = std::move(handler);
}

std::string Reflection::callMethod(int objectId, const std::string& className,
                                   const std::string& method, const std::string& jsonParam) {
  JM_LOG_INFO(" %s %s (%zu bytes)", className.c_str(), method.c_str(), jsonParam.size());
  Method handler;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_methods.find(className + "." + method);
    if (found != m_methods.end()) handler = found->second;
  }
  if (!handler) return "{}";
  std::string answer = handler(objectId, jsonParam);
  return answer.empty() ? "{}" : answer;
}

} // namespace zelo
