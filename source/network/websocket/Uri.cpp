#include "Uri.h"

#include <cctype>
#include <cstdlib>
#include <regex>

#include "JMLog.h"

namespace zelo {
namespace {

struct UriExpressions {
  std::regex whole{"([a-zA-Z][a-zA-Z0-9+.-]*):([^?#]*)(?:\\?([^#]*))?(?:#(.*))?",
                   std::regex::ECMAScript};
  std::regex hierarchy{"//([^/]*)(/.*)?", std::regex::ECMAScript};
  std::regex authority{"(?:([^@:]*)(?::([^@]*))?@)?(\\[[^\\]]*\\]|[^\\[:]*)(?::(\\d*))?",
                       std::regex::ECMAScript};
};

// Compiled once per process; static initialisation is thread-safe.
const UriExpressions& expressions() {
  static const UriExpressions compiled;
  return compiled;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string buildAuthority(const Uri& uri) {
  std::string out;
  if (!uri.user.empty() || !uri.password.empty()) {
    out += uri.user;
    if (!uri.password.empty()) out += ":" + uri.password;
    out += "@";
  }
  out += uri.host;
  if (uri.port != 0) out += ":" + std::to_string(uri.port);
  return out;
}

bool parseAuthority(const std::string& text, Uri& uri) {
  std::smatch m;
  if (!std::regex_match(text, m, expressions().authority)) {
    JM_LOG_INFO("Invalid URI authority: %s", maskUserInfo(text).c_str());
    return false;
  }
  uri.user = m[1].str();
  uri.password = m[2].str();
  uri.host = m[3].str();
  if (m[4].length() > 0) uri.port = static_cast<uint16_t>(std::atoi(m[4].str().c_str()));
  uri.hasAuthority = true;
  return true;
}

void finish(Uri& uri) {
  uri.valid = true;
  uri.authority = buildAuthority(uri);
  uri.resource = uri.path;
  if (!uri.query.empty()) uri.resource += "?" + uri.query;
  if (!uri.fragment.empty()) uri.resource += "#" + uri.fragment;
  uri.hostName = uri.host;
  if (uri.hostName.size() >= 2 && uri.hostName.front() == '[' && uri.hostName.back() == ']')
    uri.hostName = uri.hostName.substr(1, uri.hostName.size() - 2);
}

bool parseInto(const std::string& text, Uri& uri) {
  if (text.empty()) {
    JM_LOG_INFO("%s", "Empty URI is invalid!");
    return false;
  }
  // std::regex recurses once per character: a long text would overflow the
  // stack, so it is refused before matching.
  if (text.size() > kMaxUriLength) {
    JM_LOG_INFO("Invalid URI: %s", maskUserInfo(text.substr(0, 256)).c_str());
    return false;
  }
  bool hasScheme = text.find("://") != std::string::npos;
  std::string subject = hasScheme ? text : "abc://" + text;
  std::smatch m;
  if (!std::regex_match(subject, m, expressions().whole)) {
    JM_LOG_INFO("Invalid URI: %s", maskUserInfo(text).c_str());
    return false;
  }
  if (hasScheme) {
    uri.scheme = lowerCase(m[1].str());
    uri.secure = uri.scheme == "https" || uri.scheme == "wss";
  }
  std::string hierarchy = m[2].str();
  uri.query = m[3].str();
  uri.fragment = m[4].str();
  std::smatch h;
  if (std::regex_match(hierarchy, h, expressions().hierarchy)) {
    if (!parseAuthority(h[1].str(), uri)) return false;
    uri.path = h[2].str();
  } else {
    uri.hasAuthority = false;
    uri.path = hierarchy;
  }
  finish(uri);
  return true;
}

} // namespace

void Uri::clear() { *this = Uri{}; }

Uri parseUri(const std::string& text) {
  Uri uri;
  if (!parseInto(text, uri)) uri.clear();
  return uri;
}

std::string maskUserInfo(const std::string& text) {
  size_t scheme = text.find("://");
  size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = text.find_first_of("/?#", start);
  if (end == std::string::npos) end = text.size();
  size_t at = text.rfind('@', end);
  if (at == std::string::npos || at < start || at >= end) return text;
  return text.substr(0, start) + "***" + text.substr(at);
}

} // namespace zelo
