/*
 * Turns the user centre's calls into posts: each public method fills a JSON object from its
 * arguments and the session, then passes it to one of three private senders. encoded and plain
 * choose the channel, and claimCoupons adds a key under which repeated claims are recognised. All
 * three senders check for a platform and a logged-in session before posting, so a new request
 * should go through one of them.
 */
#include "BXSuCentreAPI.h"

#include "JMHttpParams.h"

namespace zelo {

namespace {

// For optional session values. Arguments that must go out even when empty are assigned to params
// directly instead: an empty code in bindPhone is still sent as newcode.
void put(JMJson& params, const char* key, const JMOptText& value) { JMHttpParams::setObjectForOPField(params, key, value); }

} // namespace

// Takes a pointer to a const getter of the session; config does the same for the getters that are
// not const, which need a separate pointer type.
JMOptText BXSuCentreAPI::value(JMOptText (ShareVale::*getter)() const) {
  return m_platform ? (m_platform->session().*getter)() : std::nullopt;
}

JMOptText BXSuCentreAPI::config(JMOptText (ShareVale::*getter)()) {
  return m_platform ? (m_platform->session().*getter)() : std::nullopt;
}

// After a logout nothing goes out under the account that left.
void BXSuCentreAPI::encoded(const char* path, const JMJson& params, Reply reply, Unreachable failed) {
  // The failure callback runs before this call returns, so callers must have their state ready
  // first. It must not be an empty function, since calling one throws.
  if (!m_platform || !m_platform->session().loggedIn()) return failed();
  m_platform->encoded().PostForObject(path, params, std::move(reply), std::move(failed));
}

// A claim of the account's coupons of its game (one coupon, or all of
// them) goes out once until answered, whichever screen or door asks for any
// of them meanwhile: claiming all covers each one.
void BXSuCentreAPI::claimCoupons(const char* path, const std::optional<std::string>& coupon, const JMJson& params,
                                 Reply reply, Unreachable failed) {
  if (!m_platform || !m_platform->session().loggedIn()) return failed();
  // The key names account, game and, for a single claim, the coupon. For user u, game 7 and coupon
  // 5 it is coupons|u|7|5, while claiming all uses coupons|u|7, the beginning of each single key.
  // Keep the order of the parts, or that relation is lost.
  std::string key = "coupons|" + m_platform->session().userName().value_or("") + "|" +
                    config(&ShareVale::gameID).value_or("") + (coupon ? "|" + *coupon : "");
  m_platform->encoded().PostClaim(key, path, params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::plain(const std::string& path, const JMJson& params, Reply reply, Unreachable failed) {
  if (!m_platform || !m_platform->session().loggedIn()) return failed();
  // This channel reports a failure with a text, which is dropped because Unreachable takes no
  // argument.
  m_platform->plain().PostWithURLString(path, params, std::move(reply),
                                        [failed](const std::string&) { failed(); });
}

void BXSuCentreAPI::home(Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  put(params, "appid", config(&ShareVale::appID));
  put(params, "gid", config(&ShareVale::gameID));
  put(params, "cpsId", config(&ShareVale::chanelid));
  encoded("sdkhome/index", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::bindPhone(const std::string& tel, const std::string& code, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  params["tel"] = tel;
  params["newcode"] = code;
  put(params, "cpsId", config(&ShareVale::chanelid));
  put(params, "appid", config(&ShareVale::appID));
  encoded("Sdkhome/bdtel", params, std::move(reply), std::move(failed));
}

// Sends no phone number, only the code and the account, and the code goes under another key than
// in bindPhone.
void BXSuCentreAPI::unbindPhone(const std::string& code, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  params["code"] = code;
  put(params, "username", value(&ShareVale::userName));
  put(params, "cpsId", config(&ShareVale::chanelid));
  put(params, "appid", config(&ShareVale::appID));
  encoded("Sdkhome/jiebang", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::subAccounts(Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  put(params, "gid", config(&ShareVale::gameID));
  put(params, "cpsId", config(&ShareVale::chanelid));
  put(params, "appid", config(&ShareVale::appID));
  encoded("Sdkhome/myxiaohao", params, std::move(reply), std::move(failed));
}

// Carries the same four session values as subAccounts, but this endpoint takes them under
// one-letter keys.
void BXSuCentreAPI::addSubAccount(const std::string& name, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "z", value(&ShareVale::userName));
  put(params, "c", config(&ShareVale::gameID));
  put(params, "e", config(&ShareVale::chanelid));
  put(params, "f", config(&ShareVale::appID));
  params["x"] = name;
  encoded("login/addxiaohao", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::renameSubAccount(const JMOptText& subUserName, const std::string& nickname, Reply reply,
                                     Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  put(params, "gid", config(&ShareVale::gameID));
  put(params, "appid", config(&ShareVale::appID));
  // A missing subUserName leaves the key out and the request still goes out, so the caller has to
  // make sure there is one.
  put(params, "xiaohao", subUserName);
  params["nickname"] = nickname;
  encoded("Sdkhome/editxiaohao", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::claimCoupon(const JMJson& cid, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  // The id is passed on as the JSON value it came as, so a number stays a number and a string a
  // string; null leaves the key out.
  if (!cid.is_null()) params["cid"] = cid;
  put(params, "username", value(&ShareVale::userName));
  // dump gives the id's JSON text for the claim key. The number 5 and the string 5 thus make
  // different keys, as the string keeps its quotes; a null id becomes the word null.
  claimCoupons("Sdkdetail/getcoupon", cid.dump(), params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::claimAllCoupons(Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "gid", config(&ShareVale::gameID));
  put(params, "username", value(&ShareVale::userName));
  // No coupon here, so the claim key ends at the game and stands for the whole set.
  claimCoupons("Sdkdetail/getcouponall", std::nullopt, params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::messages(int page, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  // The channel id goes under its own key here, not under cpsId as in home.
  put(params, "channel", config(&ShareVale::chanelid));
  params["pagecode"] = page;
  plain("Mynews/listnews", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::readMessage(const JMJson& msgId, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  // Kept in its original JSON type, as in claimCoupon.
  if (!msgId.is_null()) params["id"] = msgId;
  put(params, "username", value(&ShareVale::userName));
  plain("Mynews/news", params, std::move(reply), std::move(failed));
}

// Asks without a page number, unlike myCoupons, so there is no further page to request.
void BXSuCentreAPI::coupons(Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  params["type"] = "ios";
  put(params, "cpsId", config(&ShareVale::chanelid));
  put(params, "gid", config(&ShareVale::gameID));
  plain("Sdkdetail/couponlists", params, std::move(reply), std::move(failed));
}

void BXSuCentreAPI::myCoupons(const std::string& status, int page, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  put(params, "gid", config(&ShareVale::gameID));
  put(params, "cpsId", config(&ShareVale::chanelid));
  put(params, "appid", config(&ShareVale::appID));
  params["status"] = status;
  params["pagecode"] = page;
  plain("Sdkhome/mycoupon", params, std::move(reply), std::move(failed));
}

// The caller picks the ledger through path; BXSuBillVC passes its state's url, and its filter flag
// as screen.
void BXSuCentreAPI::ledger(const std::string& path, int screen, int page, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  put(params, "appid", config(&ShareVale::appID));
  params["type"] = "ios";
  params["screen"] = screen;
  params["pagecode"] = page;
  plain(path, params, std::move(reply), std::move(failed));
}

// Works like ledger with a path from the caller, but has no filter and sends the channel id in
// place of the app id.
void BXSuCentreAPI::bookings(const std::string& path, int page, Reply reply, Unreachable failed) {
  JMJson params = JMJson::object();
  put(params, "username", value(&ShareVale::userName));
  params["type"] = "ios";
  put(params, "cpsId", config(&ShareVale::chanelid));
  params["pagecode"] = page;
  plain(path, params, std::move(reply), std::move(failed));
}

} // namespace zelo
