#include "NetWorkManager.h"

namespace zelo {

NetWorkManager::NetWorkManager(JMAccountHttp& http, const DecodeGzipBase64& codec, std::string baseAddress)
    : m_http(http), m_codec(codec), m_baseAddress(std::move(baseAddress)) {}

void NetWorkManager::PostCouponURL(const std::string& path, const JMJson& params, Success success,
                                   Failure failure) {
  POST(m_baseAddress + path, params, std::move(success), std::move(failure));
}

JMHttpRequest NetWorkManager::encodedRequest(const DecodeGzipBase64& codec, const std::string& url,
                                            const JMJson& params) {
  JMHttpRequest request;
  request.url = url;
  request.contentType = "text/html";
  request.body = codec.codingJSON(params).value_or(std::string());
  request.timeoutSeconds = 10;
  return request;
}

void NetWorkManager::PostForObject(const std::string& path, const JMJson& params,
                                   std::function<void(const JMJson&)> answered, std::function<void()> unreachable) {
  PostCouponURL(
      path, params,
      [answered = std::move(answered)](const std::optional<JMJson>& reply) {
        answered(reply && reply->is_object() ? *reply : JMJson::object());
      },
      [unreachable = std::move(unreachable)](const std::string&) { unreachable(); });
}

void NetWorkManager::POST(const std::string& url, const JMJson& params, Success success, Failure failure) {
  const DecodeGzipBase64* codec = &m_codec;
  m_http.send(encodedRequest(m_codec, url, params), [codec, success = std::move(success), failure = std::move(failure)](JMHttpReply reply) {
    if (reply.answered && !reply.body.empty()) {
      success(codec->decodingJSON(reply.body));
      return;
    }
    failure(reply.answered ? "HTTP status " + std::to_string(reply.status) + " without a body" : reply.error);
  });
}

} // namespace zelo
