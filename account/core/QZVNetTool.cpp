/*
 * Sends the same encoded request as NetWorkManager but decodes the reply with qzv_decodingJSON,
 * then passes the result to the caller's callbacks.
 */
#include "QZVNetTool.h"

#include "JMLog.h"
#include "NetWorkManager.h"

namespace zelo {

QZVNetTool::QZVNetTool(JMAccountHttp& http, const DecodeGzipBase64& codec) : m_http(http), m_codec(codec) {}

void QZVNetTool::POST(const std::string& url, const JMJson& params, Success success, Failure failure) {
  JMHttpRequest request = NetWorkManager::encodedRequest(m_codec, url, params);
  request.read = [](const std::string& body) { return DecodeGzipBase64::qzv_decodingJSON(body); };
  m_http.send(std::move(request), [success = std::move(success), failure = std::move(failure)](JMHttpReply reply) {
    // The HTTP status is not examined: an answered reply goes to success, whose optional may be
    // empty and must be checked before reading.
    if (!reply.answered) {
      JM_LOG_ERROR("***********************请求失败**************");
      JM_LOG_ERROR("失败信息: %s", reply.error.c_str());
      failure(reply.error);
      return;
    }
    JM_LOG_INFO("*********************请求开始*********************");
    success(reply.json);
  });
}

} // namespace zelo
