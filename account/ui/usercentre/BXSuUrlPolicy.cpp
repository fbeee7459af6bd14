/*
 * Decides whether an address may be opened by comparing its parsed origin with the account
 * server's, then its host with a configured list. Whatever cannot be parsed or has no host is
 * refused, as is everything without a session.
 */
#include "BXSuUrlPolicy.h"

#include <glib.h>

#include <sstream>

namespace zelo {

namespace {

struct Origin {
  std::string scheme, host;
  int port = -1;
  bool valid = false;
};

Origin originOf(const std::string& url) {
  Origin origin;
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return origin;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (scheme && host && *host) {
    gchar* lowerScheme = g_ascii_strdown(scheme, -1);
    gchar* lowerHost = g_ascii_strdown(host, -1);
    // The port is -1 when the address names none, so an address with an explicit 443 and one
    // without differ here.
    origin = {lowerScheme, lowerHost, g_uri_get_port(uri), true};
    g_free(lowerScheme);
    g_free(lowerHost);
  }
  g_uri_unref(uri);
  return origin;
}

bool listed(const std::string& host, const std::string& list) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    gchar* trimmed = g_ascii_strdown(g_strstrip(g_strdup(item.c_str())), -1);
    bool same = host == trimmed;
    g_free(trimmed);
    if (same) return true;
  }
  return false;
}

} // namespace

bool BXSuUrlPolicy::isAllowed(const std::string& url, ShareVale* session) {
  if (!session) return false;
  Origin target = originOf(url);
  if (!target.valid) return false;
  Origin server = originOf(session->serverAddress().value_or(""));
  // With a server on http port 8080, http on 8080 passes, while http on 9090 goes on to the https
  // test and is refused.
  if (server.valid && target.scheme == server.scheme && target.host == server.host && target.port == server.port)
    return true;
  if (target.scheme != "https") return false;
  if (server.valid && target.host == server.host) return true;
  auto plist = session->getBXPlist();
  if (!plist) return false;
  auto hosts = plist->find("BEXORA_WEB_HOSTS");
  return hosts != plist->end() && listed(target.host, hosts->second);
}

} // namespace zelo
