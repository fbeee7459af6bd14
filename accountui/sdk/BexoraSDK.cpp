/*
 * Forwards the game's calls to the login window, the pay centre and the account services, and
 * adapts their answers to the game's callbacks. Payment needs a logged-in session. Addresses that
 * come back from other applications enter through openURL, which sorts them by scheme and host
 * into payment returns and quick logins; a quick login ends by filling the session and sending a
 * notification.
 */
#include "BexoraSDK.h"

#include "JMLog.h"
#include "JMLooseRead.h"
#include "JMPlistReader.h"
#include "JMUrlCoding.h"

#include <vector>

namespace zelo {

namespace {

// Keeps empty fields, so n separators give n + 1 fields: "a&&b" splits into "a", "" and "b", and
// an empty text gives one empty field.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, at)) {
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  fields.push_back(text.substr(at));
  return fields;
}

// Both parts stay empty when the address has no "://", and an empty scheme matches no game.
struct Address {
  std::string scheme;
  std::string host;
};

// "scheme://host/path?query": the host ends at the first "/", "?" or "#".
Address addressOf(const std::string& url) {
  Address address;
  size_t colon = url.find("://");
  if (colon == std::string::npos) return address;
  address.scheme = url.substr(0, colon);
  size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  address.host = urlDecode(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
  return address;
}

} // namespace

BexoraSDK::BexoraSDK(BexoraContext context) : m_context(std::move(context)) {}

// The account client keeps no response cache, so there is none to size.
void BexoraSDK::didFinishLaunching() { JM_LOG_INFO("BexoraSDK::didFinishLaunching"); }

void BexoraSDK::loadLoginViewResultSuccess(LoginSuccess success, LoginFailed failed) {
  m_loginWindow(
      m_context,
      [success](const std::string& loginTime, const std::string& userName, const std::string& sign,
                const std::string& rzStatus) {
        if (success) success(loginTime, userName, sign, rzStatus);
      },
      [failed](const std::string& message, const JMJson& code) {
        if (failed) failed(JMLooseRead::integer(code), message);
      });
}

void BexoraSDK::loadToPayVCWithroleid(const JMPayOrder& order, PaySuccess success, PayFailed faild) {
  JM_LOG_INFO("BexoraSDK::loadToPayVCWithroleid money %s", order.money.c_str());
  // An order needs an account to pay from: without one no pay screen opens.
  if (!m_context.platform.session().loggedIn()) {
    JM_LOG_ERROR("BexoraSDK::loadToPayVCWithroleid no player is logged in");
    // The refusal is reported at once, before this method returns, with code 3 and the order's own
    // amount.
    if (faild) faild(kNotLoggedIn, 3, order.money);
    return;
  }
  BexoraScreens::openPayCentre(
      m_context, order,
      [success](const std::string& text, const std::string& paid) {
        if (success) success(text, paid);
      },
      [faild](const std::string& text, const std::string& code, const std::string& paid) {
        // The pay centre gives its code as text; it is wrapped as JSON so that the same loose
        // reading as for a login failure turns it into an integer.
        if (faild) faild(text, JMLooseRead::integer(JMJson(code)), paid);
      });
}

void BexoraSDK::LoginOut() {
  BexoraScreens::hideHelperButton(m_context);
  m_context.platform.login().LonginOutSendToService();
  m_context.platform.session().setLoginStyle(2);
}

void BexoraSDK::SetUserInfoDataWithRoleId(const std::string& roleId, const std::string& roleName,
                                          const std::string& roleLevel, const std::string& zoneId,
                                          const std::string& zoneName, const std::string& attach,
                                          RoleBlock block) {
  // Captures the block by value, because the server's answer comes after this method has returned.
  // Outcomes: 1 for accepted, 0 for failed, 2 for a missing field.
  auto report = [block](int outcome) {
    if (block) block(outcome);
  };
  for (const std::string* field : {&roleId, &roleName, &roleLevel, &zoneId, &zoneName}) {
    // A missing field ends the call before anything is sent. attach is not in the list and may be
    // empty.
    if (field->empty()) return report(2);
  }
  JMJson role = {{"roleId", roleId}, {"roleName", roleName}, {"roleLevel", roleLevel},
                 {"zoneId", zoneId}, {"zoneName", zoneName}, {"ext", attach}};
  m_context.platform.login().SetRoleInfoWithInfoDic(
      role, [report] { report(1); }, [report](const JMJson&) { report(0); });
}

void BexoraSDK::openURL(const std::string& url) {
  Address address = addressOf(url);
  std::string expected = "BexoraAliPayScheme" + m_context.platform.session().gameID().value_or("");
  // The scheme carries the game's id: for game "1001" only "BexoraAliPayScheme1001" passes,
  // compared with case.
  if (address.scheme != expected) {
    JM_LOG_INFO("BexoraSDK::openURL not an address of this game");
    return;
  }
  // The pay return gets the whole address undecoded, since its result lies beyond the host; the
  // quick login needs the decoded host only.
  if (address.host == "safepay") return BexoraScreens::payAppReturned(m_context, url);
  if (address.host.find("BEX_QUICK") != std::string::npos) quickLoginReturned(address.host);
}

// The box app returns "BEX_QUICK&<user name>&<one-time code>". The code is
// exchanged with the account server for a login token; a password never
// travels in an address.
void BexoraSDK::quickLoginReturned(const std::string& host) {
  std::vector<std::string> fields = split(host, '&');
  // The name is the second field and the code the last: "BEX_QUICK&ann&73" gives "ann" and "73".
  // With fewer than three fields the name itself would be taken for the code.
  if (fields.size() < 3 || fields[1].empty() || fields.back().empty()) {
    JM_LOG_ERROR("BexoraSDK::openURL quick-login return without a user name and code");
    return;
  }
  std::string userName = fields[1];
  ShareVale& session = m_context.platform.session();
  JMJson params = {{"z", userName}, {"b", fields.back()}};
  // An id the session does not know is left out of the request instead of being sent empty.
  if (auto game = session.gameID()) params["d"] = *game;
  if (auto app = session.appID()) params["x"] = *app;
  m_context.platform.encoded().PostForObject(
      kQuickLoginPath, params,
      [&session, notify = m_context.notify, userName](const JMJson& reply) {
        auto token = JMLooseRead::text(JMLooseRead::field(reply, "tk"));
        // Both a "z" of 1 and a non-empty token are required; otherwise the session stays as it
        // was.
        if (JMLooseRead::integer(JMLooseRead::field(reply, "z")) != 1 || !token || token->empty()) {
          JM_LOG_ERROR("BexoraSDK::openURL quick-login code refused");
          return;
        }
        session.setUserName(userName);
        session.setLoginToken(*token);
        // Sent last, so whoever receives it finds the new name and token in the session.
        if (notify) notify(kQuickLoginNotification);
      },
      [] { JM_LOG_ERROR("BexoraSDK::openURL quick-login code not checked: %s", "服务器错误"); });
}

unsigned BexoraSDK::supportedInterfaceOrientationsForWindow() {
  auto info = JMPlistReader::readFile(m_context.bundleDir + "/Info.plist");
  bool portrait = false, landscape = false;
  if (info && info->is_object() && info->contains("UISupportedInterfaceOrientations")) {
    for (const JMJson& entry : (*info)["UISupportedInterfaceOrientations"]) {
      if (!entry.is_string()) continue;
      const std::string& text = entry.get_ref<const std::string&>();
      // Upside-down portrait contains "Portrait" too and counts as portrait; either landscape side
      // counts as landscape.
      portrait |= text.find("Portrait") != std::string::npos;
      landscape |= text.find("Left") != std::string::npos || text.find("Right") != std::string::npos;
    }
  }
  // The values are UIKit's orientation masks: portrait is 2, the landscape sides are 8 and 16, so
  // both kinds give 26 and landscape alone 24. A missing or unreadable list also gives 24.
  if (portrait && landscape) return 26;
  return portrait ? 2 : 24;
}

} // namespace zelo
