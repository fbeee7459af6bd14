#pragma once
// The encoded channel of the account server: parameters go as the wire
// codec's gzip body (Content-Type "text/html"), the reply body is decoded by
// the same codec. Thread: main; callbacks run on the main queue.
#include "DecodeGzipBase64.h"
#include "JMAccountHttp.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zelo {

class NetWorkManager {
public:
  // The decoded reply; nothing when the body could not be decoded.
  using Success = std::function<void(const std::optional<JMJson>& reply)>;
  using Failure = std::function<void(const std::string& error)>;

  NetWorkManager(JMAccountHttp& http, const DecodeGzipBase64& codec, std::string baseAddress);

  // The base address followed directly by path.
  void PostCouponURL(const std::string& path, const JMJson& params, Success success, Failure failure);
  void POST(const std::string& url, const JMJson& params, Success success, Failure failure);
  // PostCouponURL for callers that read a reply object: a reply that did not
  // decode to an object is taken as unreachable, as a failed request is.
  void PostForObject(const std::string& path, const JMJson& params, std::function<void(const JMJson&)> answered,
                     std::function<void()> unreachable);

  // PostForObject for a request that claims something once (a coupon, a
  // gift): while a claim covering the same thing is in flight, whichever
  // screen or door sent it, nothing is sent, neither callback runs, and
  // false comes back. A claim's text names what it covers, and it covers
  // everything named under it ("a|b" covers "a|b|c": all of a game's
  // coupons cover each one of them).
  bool PostClaim(const std::string& claim, const std::string& path, const JMJson& params,
                 std::function<void(const JMJson&)> answered, std::function<void()> unreachable);
  bool claimInFlight(const std::string& claim) const;

  const std::string& baseAddress() const { return m_baseAddress; }

  // The encoded request: the codec's body (empty when the parameters are no
  // JSON), "text/html", 10 s.
  static JMHttpRequest encodedRequest(const DecodeGzipBase64& codec, const std::string& url, const JMJson& params);

private:
  JMAccountHttp& m_http;
  const DecodeGzipBase64& m_codec;
  std::string m_baseAddress;
  std::shared_ptr<std::set<std::string>> m_claims = std::make_shared<std::set<std::string>>();
};

} // namespace zelo
