/*
 * Splits a URL into its parts with hand-written matchers, working from the outside in. parseUri
 * runs parseInto, which cuts the text into scheme, hierarchy, query and fragment, then cuts the
 * hierarchy into authority and path, and the authority into user, password, host and port. finish
 * comes last because it assembles authority, resource and hostName from those parts. A failure at
 * any step leaves the caller with a cleared Uri.
 */
#include "Uri.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "JMAssetPath.h"
#include "JMLog.h"

// The three expressions a URL is matched against, each over the whole text
// (ECMAScript grammar, where "." matches no line terminator):
//   whole      ([a-zA-Z][a-zA-Z0-9+.-]*):([^?#]*)(?:\?([^#]*))?(?:#(.*))?
//   hierarchy  //([^/]*)(/.*)?
//   authority  (?:([^@:]*)(?::([^@]*))?@)?(\[[^\]]*\]|[^\[:]*)(?::(\d*))?
// Each is matched by hand in one pass: std::regex recurses once per
// character and overflows the stack on a few kilobytes of input.
namespace zelo {
namespace {

struct WholeMatch {
  std::string scheme, hierarchy, query, fragment;
};
struct HostMatch {
  std::string host, port;
};
struct AuthorityMatch {
  std::string user, password, host, port;
};

bool isLineTerminator(char c) { return c == '\n' || c == '\r'; }

// A start at the end of the text passes, so an absent path or fragment is accepted.
bool noLineTerminator(const std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (isLineTerminator(text[i])) return false;
  return true;
}

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
}

std::optional<WholeMatch> matchWhole(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  size_t i = 1;
  while (i < text.size() && isSchemeChar(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return std::nullopt;
  WholeMatch m;
  m.scheme = text.substr(0, i);
  // Whichever of the two comes first ends the hierarchy. In "a:b#c?d" that is '#', so the '?'
  // belongs to the fragment and the query stays empty.
  size_t hierarchyEnd = text.find_first_of("?#", i + 1);
  if (hierarchyEnd == std::string::npos) hierarchyEnd = text.size();
  m.hierarchy = text.substr(i + 1, hierarchyEnd - i - 1);
  size_t pos = hierarchyEnd;
  if (pos < text.size() && text[pos] == '?') {
    size_t queryEnd = text.find('#', pos + 1);
    if (queryEnd == std::string::npos) queryEnd = text.size();
    m.query = text.substr(pos + 1, queryEnd - pos - 1);
    pos = queryEnd;
  }
  if (pos < text.size()) { // text[pos] is '#'
    // Only the fragment is tested here, since the sets for hierarchy and query do admit line
    // terminators.
    if (!noLineTerminator(text, pos + 1)) return std::nullopt;
    m.fragment = text.substr(pos + 1);
  }
  return m;
}

// "//" authority [ "/" path ]; the path may hold no line terminator.
bool matchHierarchy(const std::string& text, std::string& authority, std::string& path) {
  if (text.compare(0, 2, "//") != 0) return false;
  // The path keeps its leading slash and is empty when there is none.
  size_t slash = text.find('/', 2);
  if (slash == std::string::npos) slash = text.size();
  if (!noLineTerminator(text, slash)) return false;
  authority = text.substr(2, slash - 2);
  path = text.substr(slash);
  return true;
}

// The host keeps its brackets: "[::1]:80" gives "[::1]" and "80". A colon with nothing after it
// matches with an empty port, and an empty text with an empty host.
std::optional<HostMatch> matchHostPort(const std::string& text) {
  HostMatch m;
  size_t end;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    end = close + 1;
  } else {
    end = text.find_first_of("[:");
    if (end == std::string::npos) end = text.size();
  }
  m.host = text.substr(0, end);
  if (end == text.size()) return m;
  // After a bracketed host only a colon may follow; after a plain one this rejects a '['.
  if (text[end] != ':') return std::nullopt;
  for (size_t i = end + 1; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  m.port = text.substr(end + 1);
  return m;
}

std::optional<AuthorityMatch> matchAuthority(const std::string& text) {
  // With user information first, as the expression prefers it.
  size_t userEnd = text.find_first_of("@:");
  if (userEnd != std::string::npos) {
    AuthorityMatch m;
    m.user = text.substr(0, userEnd);
    size_t at = userEnd;
    // In "u:p@h:80" the colon comes first, so the password runs to the next '@'. In "h:80" no '@'
    // follows, and the text is read again below as host and port.
    if (text[userEnd] == ':') {
      at = text.find('@', userEnd + 1);
      if (at != std::string::npos) m.password = text.substr(userEnd + 1, at - userEnd - 1);
    }
    if (at != std::string::npos) {
      if (auto hostPort = matchHostPort(text.substr(at + 1))) {
        m.host = hostPort->host;
        m.port = hostPort->port;
        return m;
      }
    }
  }
  auto hostPort = matchHostPort(text);
  if (!hostPort) return std::nullopt;
  AuthorityMatch m;
  m.host = hostPort->host;
  m.port = hostPort->port;
  return m;
}

std::string lowerCase(std::string text) {
  // The cast matters: tolower is undefined for negative values other than EOF, which a plain char
  // can hold.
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
  auto m = matchAuthority(text);
  if (!m) {
    JM_LOG_INFO("Invalid URI authority: %s", maskUrlCredentials(text).c_str());
    return false;
  }
  uri.user = m->user;
  uri.password = m->password;
  uri.host = m->host;
  // Port 0 stands for "none given"; no default is filled in here, and buildAuthority leaves a zero
  // port out.
  if (!m->port.empty()) uri.port = static_cast<uint16_t>(std::atoi(m->port.c_str()));
  uri.hasAuthority = true;
  return true;
}

void finish(Uri& uri) {
  uri.valid = true;
  uri.authority = buildAuthority(uri);
  uri.resource = uri.path;
  // An empty query loses its '?', so "/a?" becomes "/a"; an empty fragment loses its '#' likewise.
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
  // Tested before any matching, and only the first 256 bytes are logged.
  if (text.size() > kMaxUriLength) {
    JM_LOG_INFO("Invalid URI: %s", maskUrlCredentials(text.substr(0, 256)).c_str());
    return false;
  }
  bool hasScheme = text.find("://") != std::string::npos;
  std::string subject = hasScheme ? text : "abc://" + text;
  auto m = matchWhole(subject);
  if (!m) {
    JM_LOG_INFO("Invalid URI: %s", maskUrlCredentials(text).c_str());
    return false;
  }
  if (hasScheme) {
    uri.scheme = lowerCase(m->scheme);
    uri.secure = uri.scheme == "https" || uri.scheme == "wss";
  }
  uri.query = m->query;
  uri.fragment = m->fragment;
  std::string authority, path;
  if (matchHierarchy(m->hierarchy, authority, path)) {
    if (!parseAuthority(authority, uri)) return false;
    uri.path = path;
  } else {
    uri.hasAuthority = false;
    uri.path = m->hierarchy;
  }
  finish(uri);
  return true;
}

} // namespace

void Uri::clear() { *this = Uri{}; }

Uri parseUri(const std::string& text) {
  Uri uri;
  // parseInto may already have filled the scheme, query and fragment when the authority fails, so
  // they are wiped.
  if (!parseInto(text, uri)) uri.clear();
  return uri;
}

} // namespace zelo
