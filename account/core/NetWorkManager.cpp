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

// A reply that is no object (garbage, an HTML error page) is answered as
// no reply at all: every screen then says what failed and offers its retry.
void NetWorkManager::PostForObject(const std::string& path, const JMJson& params,
                                   std::function<void(const JMJson&)> answered, std::function<void()> unreachable) {
  PostCouponURL(
      path, params,
      [answered, unreachable](const std::optional<JMJson>& reply) {
        if (reply && reply->is_object()) return answered(*reply);
        unreachable();
      },
      [unreachable](const std::string&) { unreachable(); });
}

// The claim is held from the send until its answer or failure runs, or
// until both are dropped unrun.
// In flight: the claim itself, one that covers it, or one it covers.
bool NetWorkManager::claimInFlight(const std::string& claim) const {
  for (size_t bar = claim.find('|');; bar = claim.find('|', bar + 1)) {
    if (m_claims->count(claim.substr(0, bar)) != 0) return true;
    if (bar == std::string::npos) break;
  }
  std::string under = claim + "|";
  auto next = m_claims->lower_bound(under);
  return next != m_claims->end() && next->compare(0, under.size(), under) == 0;
}

bool NetWorkManager::PostClaim(const std::string& claim, const std::string& path, const JMJson& params,
                               std::function<void(const JMJson&)> answered, std::function<void()> unreachable) {
  if (claimInFlight(claim)) return false;
  m_claims->insert(claim);
  std::weak_ptr<std::set<std::string>> claims = m_claims;
  auto held = std::make_shared<std::shared_ptr<void>>(nullptr, [claims, claim](void*) {
    if (auto alive = claims.lock()) alive->erase(claim);
  });
  PostForObject(
      path, params,
      [held, answered](const JMJson& reply) {
        held->reset();
        answered(reply);
      },
      [held, unreachable] {
        held->reset();
        unreachable();
      });
  return true;
}

void NetWorkManager::POST(const std::string& url, const JMJson& params, Success success, Failure failure) {
  JMHttpRequest request = encodedRequest(m_codec, url, params);
  // The codec is immutable: the worker reads with its own copy.
  request.read = [codec = m_codec](const std::string& body) { return codec.decodingJSON(body); };
  m_http.send(std::move(request), [success = std::move(success), failure = std::move(failure)](JMHttpReply reply) {
    if (reply.answered && !reply.body.empty()) {
      success(reply.json);
      return;
    }
    failure(reply.answered ? "HTTP status " + std::to_string(reply.status) + " without a body" : reply.error);
  });
}

} // namespace zelo
