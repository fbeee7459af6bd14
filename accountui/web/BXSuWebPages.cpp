/*
 * Assembles page titles and addresses by joining the server's base address, a fixed path and, for
 * some pages, session values as a query. Missing session values become empty text, so a page is
 * still returned with blank fields. The task page adds a signature over user name, key and login
 * time.
 */
#include "BXSuWebPages.h"

#include "URLEncode.h"

#include <glib.h>

namespace zelo {

namespace {

// Paths are appended without a separator, so the address has to end in a slash.
std::string base(ShareVale& session) { return session.serverAddress().value_or(""); }

} // namespace

std::string BXSuWebPages::escaped(const std::string& value) {
  // Escapes everything but unreserved characters, so "a b&c" becomes "a%20b%26c" and cannot split
  // the query.
  char* out = g_uri_escape_string(value.c_str(), nullptr, FALSE);
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

std::string BXSuWebPages::taskKey(ShareVale& session) {
  auto plist = session.getBXPlist();
  if (!plist) return std::string();
  auto found = plist->find("BEXORA_TASKKEY");
  return found == plist->end() ? std::string() : found->second;
}

std::string BXSuWebPages::taskSign(ShareVale& session, const std::string& loginTime) {
  // Hashes the user name as it is, while the query carries it percent-encoded.
  return URLEncode::md5String("username=" + session.userName().value_or("") + "&appkey=" + taskKey(session) +
                              "&logintime=" + loginTime);
}

BXSuWebPages::Page BXSuWebPages::taskPage(ShareVale& session, std::time_t now) {
  // One string serves both the query and the signature, so the two times agree.
  std::string loginTime = std::to_string(static_cast<long long>(now));
  return {"任务", base(session) + "Agreement/rw?username=" + escaped(session.userName().value_or("")) +
                      "&device=ios&imel=" + escaped(session.advertisingId().value_or("")) +
                      "&gameid=" + escaped(session.gameID().value_or("")) + "&logintime=" + loginTime +
                      "&sign=" + taskSign(session, loginTime)};
}

BXSuWebPages::Page BXSuWebPages::customerService(ShareVale& session) {
  return {"客服", base(session) + "sdkservicesdk/sdk_kefu_index?username=" +
                      escaped(session.userName().value_or("")) + "&type=ios&cpsId=" +
                      escaped(session.chanelid().value_or("")) + "&appid=" + escaped(session.appID().value_or(""))};
}

BXSuWebPages::Page BXSuWebPages::titleLevels(ShareVale& session) {
  return {"用户头衔等级说明", base(session) + "Agreement/tx"};
}

BXSuWebPages::Page BXSuWebPages::commentRules(ShareVale& session) {
  return {"评论规则", base(session) + "Agreement/yz"};
}

BXSuWebPages::Page BXSuWebPages::userAgreement(ShareVale& session) {
  return {"用户协议", base(session) + "Agreement/xieyi"};
}

} // namespace zelo
