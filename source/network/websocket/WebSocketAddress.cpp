/*
 * Reads a WebSocket URL into an address, leaving the main split to JMUrl and correcting for what
 * that parser does not cover. parseInto adds a missing scheme, sets the fragment aside, and has
 * the host and port split again by readAuthority. The rest of the text becomes the resource.
 */
#include "WebSocketAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "JMAssetPath.h"
#include "JMLog.h"
#include "JMUrl.h"

namespace zelo {
namespace {

bool hasLineTerminator(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// An empty text passes, so "h:" is accepted as having no port.
bool allDigits(const std::string& text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The parser keeps "host:port" whole when no user is given, and splits at
// the first colon after a user, inside an IPv6 address's brackets too.
bool splitHostPort(const JMUrl& url, std::string& host, std::string& port) {
  host = url.host;
  // Puts the text back together so that both forms are split alike. "[::1]:80" after a user
  // arrives as "[" and ":1]:80" and is whole again here.
  if (!url.portText.empty()) host += ":" + url.portText;
  size_t from = 0;
  if (!host.empty() && host[0] == '[') {
    from = host.find(']');
    if (from == std::string::npos) return false;
    if (from + 1 < host.size() && host[from + 1] != ':') return false;
  } else if (host.find('[') != std::string::npos) {
    return false;
  }
  // The search starts at the closing bracket, past the address's own colons. In "[::1]:80" it
  // starts at index 4 and finds the colon at 5.
  size_t colon = host.find(':', from);
  if (colon == std::string::npos) return true;
  port = host.substr(colon + 1);
  host.resize(colon);
  return true;
}

std::string buildAuthority(const WebSocketAddress& address) {
  std::string out;
  if (!address.user.empty() || !address.password.empty()) {
    out += address.user;
    if (!address.password.empty()) out += ":" + address.password;
    out += "@";
  }
  out += address.host;
  if (address.port != 0) out += ":" + std::to_string(address.port);
  return out;
}

bool readAuthority(const JMUrl& url, WebSocketAddress& address) {
  std::string port;
  // The digit test also refuses a second colon: "a:1:2" splits into "a" and "1:2".
  if (!splitHostPort(url, address.host, port) || !allDigits(port)) {
    std::string authority = url.baseUrl.substr(url.baseUrl.find("://") + 3);
    JM_LOG_INFO("Invalid URI authority: %s", maskUrlCredentials(authority).c_str());
    return false;
  }
  address.user = url.user;
  address.password = url.password;
  if (!port.empty()) address.port = static_cast<uint16_t>(std::atoi(port.c_str()));
  address.hostName = address.host;
  // Testing the front is enough, since splitHostPort lets a host that starts with '[' end only in
  // ']'.
  if (address.hostName.size() >= 2 && address.hostName.front() == '[')
    address.hostName = address.hostName.substr(1, address.hostName.size() - 2);
  address.authority = buildAuthority(address);
  return true;
}

bool parseInto(const std::string& text, WebSocketAddress& address) {
  if (text.empty()) {
    JM_LOG_INFO("%s", "Empty URI is invalid!");
    return false;
  }
  // The resource is kept as written and becomes the handshake's path, so a line break has to be
  // refused here.
  if (text.size() > JMUrl::kMaxUrlLength || hasLineTerminator(text)) {
    JM_LOG_INFO("Invalid URI: %s", maskUrlCredentials(text.substr(0, 256)).c_str());
    return false;
  }
  size_t schemeEnd = text.find("://");
  std::string full = schemeEnd == std::string::npos ? "ws://" + text : text;
  // The parser knows no fragment: it is set aside and kept as written.
  size_t hash = full.find('#');
  std::string fragment = hash == std::string::npos ? "" : full.substr(hash);
  // Without a '#', hash is npos, and resizing to that would throw; min keeps the full length.
  full.resize(std::min(hash, full.size()));
  JMUrl url;
  if (!url.parse(full.c_str())) return false;
  // The resource is cut off by the length of baseUrl, which is right only if baseUrl is an exact
  // prefix of the text.
  if (url.baseUrl.size() > full.size() || full.compare(0, url.baseUrl.size(), url.baseUrl) != 0) {
    JM_LOG_INFO("Invalid URI: %s", maskUrlCredentials(text).c_str());
    return false;
  }
  if (schemeEnd != std::string::npos) address.scheme = lowerCase(text.substr(0, schemeEnd));
  address.secure = url.schemeCode == JMUrl::kHttps || url.schemeCode == JMUrl::kWss;
  if (!readAuthority(url, address)) return false;
  address.resource = full.substr(url.baseUrl.size()) + fragment;
  address.valid = true;
  return true;
}

} // namespace

WebSocketAddress parseWebSocketAddress(const std::string& text) {
  WebSocketAddress address;
  if (!parseInto(text, address)) address = WebSocketAddress{};
  return address;
}

} // namespace zelo
