/*
 * Builds the account requests of the login flow, posts them and sorts the replies into success and
 * failure callbacks. Parameters come from the arguments and the shared session; a reply whose
 * status is 1 becomes a model, any other status hands on a message, and a failed transport gives a
 * fixed text. Logins write the token or the box address back to the session before the success
 * callback runs. The local account list lives in the session's secure store and is kept apart from
 * the requests.
 */
#include "BXLoginAPI.h"

#include "JMHttpParams.h"
#include "JMLog.h"
#include "JMLooseRead.h"
#include "URLEncode.h"

namespace zelo {

namespace {

const char* const kServerError = "服务器错误";
// Names already stored on a device are found under this key, so changing it would lose the list.
const char* const kAccountsKey = "BX_accounts";

void put(JMJson& params, const char* key, const JMOptText& value) { JMHttpParams::setObjectForOPField(params, key, value); }

// Read loosely because the server's status may be a text or a number.
long long status(const JMJson& reply, const char* key) { return JMLooseRead::integer(JMLooseRead::field(reply, key)); }

JMJson value(const JMJson& reply, const char* key) { return JMLooseRead::field(reply, key); }

} // namespace

// The three objects are held by reference and must outlive this one.
BXLoginAPI::BXLoginAPI(NetWorkManager& encoded, QZVFormNetTool& plain, ShareVale& session)
    : m_encoded(encoded), m_plain(plain), m_session(session) {}

// c phone type, d game, e advertising id, f channel, x application: the
// device block of the login-type requests.
void BXLoginAPI::putDevice(JMJson& params) {
  put(params, "c", m_session.phoneType());
  put(params, "d", m_session.gameID());
  put(params, "e", m_session.advertisingId());
  put(params, "f", m_session.chanelid());
  put(params, "x", m_session.appID());
}

// Logs in with a phone number and a received code, and renews both the login token and the box
// address in the session.
void BXLoginAPI::doPhoneYzmLoginWithNumber(const JMOptText& phone, const JMOptText& code,
                                           Success<LoginResult> success, MessageAndCode failed) {
  JMJson params = JMJson::object();
  put(params, "z", phone);
  putDevice(params);
  put(params, "h", m_session.version());
  put(params, "i", code);
  // The reply callback captures the session and not this object, so it can outlive the API object
  // but not the session.
  ShareVale* session = &m_session;
  m_encoded.PostForObject(
      "Login/telregister", params,
      [session, success, failed](const JMJson& reply) {
        if (status(reply, "z") != 1) return failed(value(reply, "x"), value(reply, "z"));
        // Session values are set before success runs, so the caller's callback already sees them.
        // The token is handed over even when the reply has no "tk".
        session->setLoginToken(JMLooseRead::text(value(reply, "tk")));
        session->iosWapBoxUrl = JMLooseRead::text(value(reply, "url"));
        success(LoginResult::responseWithDic(reply));
      },
      [failed] { failed(kServerError, "501"); });
}

// Logs in again with the session's saved user name and token. The reply brings a new token, which
// replaces the one just sent; the box address is left as it is.
void BXLoginAPI::doNoPwdLoginWithSuccess(Success<LoginResult> success, MessageAndCode failed) {
  JMJson params = JMJson::object();
  put(params, "z", m_session.userName());
  put(params, "b", std::string());
  putDevice(params);
  put(params, "tk", m_session.loginToken());
  ShareVale* session = &m_session;
  m_encoded.PostForObject(
      "Login/auto_login", params,
      [session, success, failed](const JMJson& reply) {
        if (status(reply, "z") != 1) return failed(value(reply, "x"), value(reply, "z"));
        session->setLoginToken(JMLooseRead::text(value(reply, "tk")));
        success(LoginResult::responseWithDic(reply));
      },
      [failed] { failed("无法连接服务器", "501"); });
}

// The one request on the plain channel, whose replies carry the status under "a" and the message
// under "b".
void BXLoginAPI::getSdkCodeWithNumber(const JMOptText& phone, const JMOptText& name, const JMOptText& type,
                                      Success<BXBaseResponse> success, Message failed) {
  // A code goes to a number or to an account's own number: with neither it
  // is no request.
  auto blank = [](const JMOptText& text) { return !text || text->find_first_not_of(' ') == std::string::npos; };
  // The callback runs here directly, before the method returns and without a request.
  if (blank(phone) && blank(name)) return failed(JMJson("请输入手机号"));
  JMJson params = JMJson::object();
  put(params, "sj", phone);
  put(params, "username", name);
  put(params, "type", type);
  m_plain.PostWithURLString(
      "Sdkhome/yzm", params,
      [success, failed](const JMJson& reply) {
        if (status(reply, "a") != 1) return failed(value(reply, "b"));
        // The success text is made locally; nothing else of the reply reaches the caller.
        BXBaseResponse sent;
        sent.mesage = "验证码已发送";
        success(sent);
      },
      [failed](const std::string&) { failed(kServerError); });
}

// Logs in with a name and password, which go out under "z" and "b".
void BXLoginAPI::LonginWithUsername(const JMOptText& userName, const JMOptText& passWorld,
                                    Success<LoginResult> success, MessageAndCode failed) {
  JMJson params = JMJson::object();
  put(params, "z", userName);
  put(params, "b", passWorld);
  putDevice(params);
  ShareVale* session = &m_session;
  m_encoded.PostForObject(
      "login/dologin", params,
      [session, success, failed](const JMJson& reply) {
        if (status(reply, "z") != 1) return failed(value(reply, "x"), value(reply, "z"));
        session->iosWapBoxUrl = JMLooseRead::text(value(reply, "url"));
        // The token lets the next start log in without keeping the password.
        if (JMOptText token = JMLooseRead::text(value(reply, "tk"))) session->setLoginToken(token);
        success(LoginResult::responseWithDic(reply));
      },
      [failed] { failed(kServerError, "501"); });
}

// Creates the account only: the session is not touched, so logging in is a separate step for the
// caller.
void BXLoginAPI::registerNewWithUsername(const JMOptText& userName, const JMOptText& passWorld,
                                         Success<RegisterResult> success, Message failed) {
  JMJson params = JMJson::object();
  put(params, "z", userName);
  put(params, "b", passWorld);
  putDevice(params);
  put(params, "h", m_session.version());
  m_encoded.PostForObject(
      "login/register", params,
      [success, failed](const JMJson& reply) {
        // The refusal text is under "d" in this reply, where the logins use "x".
        if (status(reply, "z") != 1) return failed(value(reply, "d"));
        success(RegisterResult::responseWithDic(reply));
      },
      [failed] { failed(kServerError); });
}

// Sends the name and number for the account that the session holds, so the user name must be set
// there first. The result goes to the caller alone; the session keeps none of it.
void BXLoginAPI::postRealNameToServerWithRealName(const JMOptText& realName, const JMOptText& userNumber,
                                                  Success<rzResult> success, Message failed) {
  JMJson params = JMJson::object();
  put(params, "id", userNumber);
  put(params, "r", realName);
  put(params, "i", m_session.userName());
  put(params, "g", m_session.gameID());
  m_encoded.PostForObject(
      "login/idcheck", params,
      [success, failed](const JMJson& reply) {
        if (status(reply, "z") != 1) return failed(value(reply, "b"));
        success(rzResult::responseWithDic(reply));
      },
      [failed] { failed(kServerError); });
}

// Asks for the notice that fits the session's account, channel and game.
void BXLoginAPI::GetNoticeWithSuccess(Success<GetNotice> success, MessageAndCode failed) {
  JMJson params = JMJson::object();
  put(params, "z", m_session.userName());
  put(params, "b", m_session.chanelid());
  put(params, "c", m_session.gameID());
  m_encoded.PostForObject(
      "Sdkmsg/getmsg", params,
      [success, failed](const JMJson& reply) {
        // This reply has its status under "code" instead of "z". A refusal gives a fixed text with
        // the server's code.
        if (status(reply, "code") != 1) return failed("获取失败", value(reply, "code"));
        success(GetNotice::responseWithDic(reply));
      },
      [failed] { failed(kServerError, "501"); });
}

// Without a login the session is still cleared, so calling it twice does no harm and sends one
// request at most.
void BXLoginAPI::LonginOutSendToService() {
  // Logged out already (the user centre's logout, then the game's): no
  // request without an account.
  if (!m_session.loggedIn()) return m_session.clearAfterLogout();
  JMJson params = JMJson::object();
  put(params, "z", m_session.userName());
  // The same device values as in putDevice but under other keys, for example the phone type under
  // "b" instead of "c", so that helper cannot be used here.
  put(params, "b", m_session.phoneType());
  put(params, "c", m_session.gameID());
  put(params, "e", m_session.chanelid());
  put(params, "f", m_session.appID());
  put(params, "h", m_session.version());
  put(params, "d", m_session.advertisingId());
  // Must come after the parameters are filled, since they are read from the session being cleared.
  // It does not wait for the post, whose outcome is ignored.
  m_session.clearAfterLogout();
  m_encoded.PostForObject("login/logout", params, [](const JMJson&) {}, [] {});
}

// Translates the game's role record into the server's short keys and adds the account, game and
// application from the session.
void BXLoginAPI::SetRoleInfoWithInfoDic(const JMJson& role, std::function<void()> success, Message failed) {
  JMJson params = JMJson::object();
  put(params, "z", m_session.userName());
  put(params, "b", m_session.gameID());
  const std::pair<const char*, const char*> roleKeys[] = {{"c", "roleId"},   {"d", "roleName"}, {"e", "roleLevel"},
                                                          {"f", "zoneId"},   {"x", "zoneName"}, {"h", "ext"}};
  for (const auto& [key, roleKey] : roleKeys) {
    JMJson entry = JMLooseRead::field(role, roleKey);
    // Entries are copied without conversion, so a roleLevel of 12 goes out as the number 12 under
    // "e"; null ones leave their key out.
    if (!entry.is_null()) params[key] = entry;
  }
  put(params, "i", m_session.appID());
  put(params, "xh", m_session.subUserName());
  m_encoded.PostForObject(
      "User/setRole", params,
      [success, failed](const JMJson& reply) {
        if (status(reply, "code") != 1) return failed("信息错误");
        success();
      },
      [failed] { failed(kServerError); });
}

// Reports that the account is still playing. Nothing is repeated here, so the caller has to
// provide the timing.
void BXLoginAPI::doUploadUserOlineTimeBlock(Message stop) {
  JMJson params = JMJson::object();
  put(params, "n", m_session.userName());
  put(params, "g", m_session.gameID());
  m_encoded.PostForObject(
      "login/setTime", params,
      [stop](const JMJson& reply) {
        JM_LOG_INFO("心跳返回 = %s", URLEncode::description(reply).c_str());
        // Only -2 calls stop. Other statuses and a failed transport pass silently, so a lost
        // connection does not end the game.
        if (status(reply, "z") == -2) stop(value(reply, "b"));
      },
      [] {});
}

// Rebuilds the whole list without the name and then appends it, so each name appears once and the
// latest login is last: a, b, c with a login of a becomes b, c, a. A login without a name changes
// nothing.
void BXLoginAPI::userLoginInfoWriteToLocal(const LoginResult& login) {
  JMOptText name = JMLooseRead::text(login.userName);
  if (!name) return;
  JMJson list = JMJson::array();
  for (const std::string& known : localAccounts()) {
    // Each name is wrapped in an array of its own, the form that localAccounts expects; both sides
    // must change together.
    if (known != *name) list.push_back(JMJson::array({known}));
  }
  list.push_back(JMJson::array({*name}));
  m_session.secureStore().set(kAccountsKey, list);
}

// Returns the names from the oldest login to the latest. Entries of another shape are skipped, and
// the next write drops them from the store.
std::vector<std::string> BXLoginAPI::localAccounts() const {
  std::vector<std::string> names;
  JMJson list = m_session.secureStore().get(kAccountsKey);
  if (!list.is_array()) return names;
  for (const JMJson& entry : list) {
    if (entry.is_array() && !entry.empty() && entry[0].is_string()) names.push_back(entry[0].get<std::string>());
  }
  return names;
}

} // namespace zelo
