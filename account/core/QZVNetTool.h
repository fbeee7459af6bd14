#pragma once
// A self-contained encoded-channel client whose replies are gzip bodies of
// plain JSON (no Base64, no shifting). Each request keeps its own callbacks
// and its reply is decoded once, whole. Thread: main; callbacks run on the
// main queue.
#include "DecodeGzipBase64.h"
#include "JMAccountHttp.h"

#include <functional>
#include <optional>
#include <string>

namespace zelo {

class QZVNetTool {
public:
  using Success = std::function<void(const std::optional<JMJson>& reply)>;
  using Failure = std::function<void(const std::string& error)>;

  QZVNetTool(JMAccountHttp& http, const DecodeGzipBase64& codec);

  // The parameters go as the codec's body, "text/html", 10 s, no cache.
  void POST(const std::string& url, const JMJson& params, Success success, Failure failure);

private:
  JMAccountHttp& m_http;
  const DecodeGzipBase64& m_codec;
};

} // namespace zelo
