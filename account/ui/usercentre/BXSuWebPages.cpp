/*
 * Builds the addresses of the user centre's web pages from session values and bundle settings, and
 * passes page descriptions to an installed maker that turns them into screens. The address
 * builders and the maker are independent: a caller gets an address first, puts it in a BXSuWebPage
 * and calls make.
 */
#include "BXSuWebPages.h"

#include "URLEncode.h"

#include <glib.h>

namespace zelo {

namespace {

BXSuWebPages::Maker& maker() {
  static BXSuWebPages::Maker current;
  return current;
}

std::string q(const JMOptText& value) {
  // With no reserved characters allowed, "a b&c" becomes "a%20b%26c", so a value cannot end its
  // own parameter. A missing value gives an empty one.
  gchar* escaped = g_uri_escape_string(value.value_or("").c_str(), nullptr, FALSE);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

} // namespace

void BXSuWebPages::setMaker(Maker next) { maker() = std::move(next); }

std::shared_ptr<UIViewController> BXSuWebPages::make(const BXSuWebPage& page) {
  return maker() ? maker()(page) : nullptr;
}

std::string BXSuWebPages::onServer(ShareVale& session, const std::string& path) {
  // No slash is put between the two, so the server address has to end with one for paths such as
  // "Agreement/rw".
  return session.serverAddress().value_or("") + path;
}

std::string BXSuWebPages::taskPage(ShareVale& session, const std::string& t) {
  std::string user = session.userName().value_or("");
  // The digest covers the raw user name and time, while the query carries them percent-encoded;
  // encoding before signing would change the digest for names with special characters.
  std::string sign = URLEncode::md5String("username=" + user + "&appkey=" + session.signKey().value_or("") +
                                          "&logintime=" + t);
  return onServer(session, "Agreement/rw") + "?username=" + q(user) + "&device=ios&imel=" +
         q(session.advertisingId()) + "&gameid=" + q(session.gameID()) + "&logintime=" + q(t) + "&sign=" + sign;
}

std::string BXSuWebPages::servicePage(ShareVale& session) {
  return onServer(session, "sdkservicesdk/sdk_kefu_index") + "?username=" + q(session.userName()) +
         "&type=ios&cpsId=" + q(session.chanelid()) + "&appid=" + q(session.appID());
}

std::string BXSuWebPages::chatPage(ShareVale& session) {
  auto plist = session.getBXPlist();
  if (!plist) return std::string();
  auto found = plist->find("BEXORA_CHAT_URL");
  if (found == plist->end() || found->second.empty()) return std::string();
  const std::string& base = found->second;
  // A base "chat?sysNum=1" gets "&lang=zh_CN"; a base without a query gets "?lang=zh_CN".
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "lang=zh_CN";
}

} // namespace zelo
