/*
 * Prepares the address, Referer and timeout for the web pay page. make passes ordinary pages
 * through untouched; for an official WeChat page it escapes the address and builds the Referer
 * from the host of serverBase.
 */
#include "JMWebPayRequest.h"

#include <cstring>

namespace zelo {

std::string JMWebPayRequest::hostOf(const std::string& address) {
  size_t start = address.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // User data ends at the last '@' and must go before the port is cut, as it may contain a colon
  // itself.
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  // A bracketed IPv6 host contains colons, so it ends at the bracket and not at the first colon.
  if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

std::string JMWebPayRequest::escaped(const std::string& url) {
  static const char* const kKept = "-._~:/?#[]@!$&'()*+,;=%";
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 give valid indexes into kHex: 0xE5 becomes "%E5".
  for (unsigned char c : url) {
    // strchr also finds the terminating zero, so a zero byte has to be excluded first. '%' is
    // among the kept characters, which leaves existing escapes alone.
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 (c != 0 && std::strchr(kKept, c) != nullptr);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

JMWebPayRequest JMWebPayRequest::make(const std::string& url, bool isGFWXH5, const std::string& serverBase) {
  JMWebPayRequest request;
  if (!isGFWXH5) {
    request.url = url;
    return request;
  }
  request.url = escaped(url);
  request.referer = "https://" + hostOf(serverBase) + "/";
  request.timeoutSeconds = kWxTimeoutSeconds;
  return request;
}

} // namespace zelo
