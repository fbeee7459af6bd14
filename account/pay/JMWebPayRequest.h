#pragma once
// How the web pay page asks for its page. An official WeChat H5 page goes
// with its address percent-escaped as UTF-8, GET, 60 s, and a Referer of the
// account server's own site, "https://<host>/"; other pages go as they
// stand. Thread: any; no state.
#include <string>

namespace zelo {

struct JMWebPayRequest {
  std::string url;
  // Empty: no Referer header.
  std::string referer;
  unsigned timeoutSeconds = 0;

  static constexpr unsigned kWxTimeoutSeconds = 60;

  static JMWebPayRequest make(const std::string& url, bool isGFWXH5, const std::string& serverBase);
  // The host name of an address (no port, no user).
  static std::string hostOf(const std::string& address);
  // Characters an address may not hold as they are, escaped as UTF-8 bytes;
  // escapes already there stay.
  static std::string escaped(const std::string& url);
};

} // namespace zelo
