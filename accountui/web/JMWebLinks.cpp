/*
 * Decides which addresses count as web pages, box links or links that may leave, by comparing
 * scheme and host after one shared parse. openOutside checks mayOpenOutside first and then calls
 * the opener, a replaceable function that is the system's launcher unless setOpener has changed
 * it.
 */
#include "JMWebLinks.h"

#include "JMLog.h"

#include <gio/gio.h>

#include <sstream>

namespace zelo {

namespace {

struct Parsed {
  std::string scheme;
  std::string host;
};

// Scheme and host in lower case; false for text that is no absolute URI.
bool parse(const std::string& uri, Parsed& parsed) {
  GUri* parsedUri = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsedUri) return false;
  const char* scheme = g_uri_get_scheme(parsedUri);
  const char* host = g_uri_get_host(parsedUri);
  // GUri owns scheme and host, so lower-case copies are made before it is released; an address
  // without a host, such as about:blank, gets an empty one.
  gchar* lowerScheme = g_ascii_strdown(scheme ? scheme : "", -1);
  gchar* lowerHost = g_ascii_strdown(host ? host : "", -1);
  parsed = {lowerScheme, lowerHost};
  g_free(lowerScheme);
  g_free(lowerHost);
  g_uri_unref(parsedUri);
  return true;
}

void systemOpener(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    JM_LOG_ERROR("JMWebLinks::openOutside %s", error ? error->message : "failed");
    g_clear_error(&error);
  }
}

JMWebLinks::Opener& opener() {
  static JMWebLinks::Opener current = systemOpener;
  return current;
}

std::string lower(std::string text) {
  for (char& c : text) c = g_ascii_tolower(c);
  return text;
}

bool isConfiguredHost(const std::string& host, ShareVale& session) {
  Parsed server;
  // An empty server host does not count as a match, and host is expected in lower case, as parse
  // delivers it.
  if (parse(session.serverAddress().value_or(""), server) && !server.host.empty() && server.host == host) return true;
  auto plist = session.getBXPlist();
  if (!plist) return false;
  auto listed = plist->find("BEXORA_LINK_HOSTS");
  if (listed == plist->end()) return false;
  std::string names = listed->second;
  for (char& c : names) {
    if (c == ',') c = ' ';
  }
  std::istringstream words(names);
  std::string name;
  while (words >> name) {
    if (lower(name) == host) return true;
  }
  return false;
}

} // namespace

bool JMWebLinks::isWebAddress(const std::string& uri) {
  Parsed parsed;
  return parse(uri, parsed) && (parsed.scheme == "http" || parsed.scheme == "https") && !parsed.host.empty();
}

bool JMWebLinks::isBoxLink(const std::string& uri) {
  Parsed parsed;
  return parse(uri, parsed) && parsed.scheme == "bexora" && parsed.host == "rw";
}

bool JMWebLinks::mayOpenOutside(const std::string& uri, ShareVale& session) {
  Parsed parsed;
  return parse(uri, parsed) && parsed.scheme == "https" && !parsed.host.empty() &&
         isConfiguredHost(parsed.host, session);
}

bool JMWebLinks::openOutside(const std::string& uri, ShareVale& session) {
  if (!mayOpenOutside(uri, session)) {
    JM_LOG_WARN("JMWebLinks::openOutside refused %s", uri.c_str());
    return false;
  }
  // True means handed over: a launcher failure is logged in systemOpener and does not reach the
  // caller.
  opener()(uri);
  return true;
}

// An empty function brings the system's launcher back.
void JMWebLinks::setOpener(Opener replacement) { opener() = replacement ? std::move(replacement) : systemOpener; }

} // namespace zelo
