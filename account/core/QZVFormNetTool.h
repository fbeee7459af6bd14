#pragma once
// The plain channel of the account server: parameters go as a form (POST
// body or GET query, every key and value percent-encoded), the reply is
// plain JSON. Thread: main; callbacks run on the main queue.
#include "JMAccountHttp.h"
#include "JMAccountJson.h"

#include <functional>
#include <string>

namespace zelo {

class QZVFormNetTool {
public:
  using Success = std::function<void(const JMJson& reply)>;
  using Failure = std::function<void(const std::string& error)>;
  enum Method { Post = 0, Get = 1 };

  QZVFormNetTool(JMAccountHttp& http, std::string baseAddress);

  // The base address followed directly by path, as a form POST.
  void PostWithURLString(const std::string& path, const JMJson& params, Success success, Failure failure);
  // method 0 POST, 1 GET; any other code sends nothing and calls nothing.
  void requestWithURLString(const std::string& url, const JMJson& params, int method, Success success,
                            Failure failure);

  // "k=v&k2=v2" in the parameters' order.
  static std::string formBody(const JMJson& params);

private:
  JMAccountHttp& m_http;
  std::string m_baseAddress;
};

} // namespace zelo
