/*
 * Sends parameters as form fields and hands back the reply parsed as JSON. PostWithURLString adds
 * the base address and passes on to requestWithURLString, which places the output of formBody in
 * the body or the query and sends it. The reply is parsed by the request's read function, and the
 * send callback then picks success or failure.
 */
#include "QZVFormNetTool.h"

#include "DecodeGzipBase64.h"
#include "JMLog.h"

#include <curl/curl.h>

namespace zelo {

namespace {

std::string escaped(const std::string& text) {
  // curl takes length 0 to mean strlen, which still gives an empty result here because the
  // string's data ends in NUL.
  char* out = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  std::string result = out ? out : "";
  curl_free(out);
  return result;
}

// Strings go without JSON quotes, null becomes empty and booleans become 1 or 0, so
// {"a":true,"b":null} ends up as "a=1&b=". Numbers, arrays and objects go as their JSON text.
std::string formValue(const JMJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::string();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return value.dump();
}

} // namespace

QZVFormNetTool::QZVFormNetTool(JMAccountHttp& http, std::string baseAddress)
    : m_http(http), m_baseAddress(std::move(baseAddress)) {}

std::string QZVFormNetTool::formBody(const JMJson& params) {
  std::string body;
  if (!params.is_object()) return body;
  for (const auto& [key, value] : params.items()) {
    if (!body.empty()) body.push_back('&');
    body += escaped(key) + "=" + escaped(formValue(value));
  }
  return body;
}

void QZVFormNetTool::PostWithURLString(const std::string& path, const JMJson& params, Success success,
                                       Failure failure) {
  requestWithURLString(m_baseAddress + path, params, Post, std::move(success),
                       [failure = std::move(failure)](const std::string& error) {
                         JM_LOG_ERROR("error = %s", error.c_str());
                         failure(error);
                       });
}

void QZVFormNetTool::requestWithURLString(const std::string& url, const JMJson& params, int method,
                                          Success success, Failure failure) {
  if (method != Post && method != Get) return;
  JMHttpRequest request;
  std::string form = formBody(params);
  request.post = method == Post;
  if (request.post) {
    request.url = url;
    request.body = std::move(form);
    request.contentType = "application/x-www-form-urlencoded";
  } else {
    // A URL that already has a query is extended: "u?x=1" with "a=2" gives "u?x=1&a=2". An empty
    // form adds no separator.
    request.url = form.empty() ? url : url + (url.find('?') == std::string::npos ? "?" : "&") + form;
  }
  request.timeoutSeconds = 10;
  request.read = [](const std::string& body) { return DecodeGzipBase64::parseContainer(body); };
  // Copied out first because request is moved into the send call below.
  bool post = request.post;
  m_http.send(std::move(request), [post, success = std::move(success), failure = std::move(failure)](JMHttpReply reply) {
    // An answer without parsed JSON is a failure, so success can rely on having a value.
    if (reply.answered && reply.json) {
      success(*reply.json);
      return;
    }
    std::string error = reply.answered ? "the reply is not JSON (HTTP status " + std::to_string(reply.status) + ")"
                                       : reply.error;
    if (post) {
      JM_LOG_ERROR("error = %s", error.c_str());
    } else {
      JM_LOG_ERROR("%s", error.c_str());
    }
    failure(error);
  });
}

} // namespace zelo
