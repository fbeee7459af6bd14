/*
 * Drives the login API against the harness's local test server and checks three things: the
 * requests sent, the callbacks reached, and what is left in the session. A test scripts a reply if
 * it needs one, makes the call, waits until the Outcome is done, and then compares its JSON value
 * or the server's last request for that path. Two tests run the harness without a server, for the
 * connection failures and for the locally stored account list. Callbacks hold their Outcome by
 * reference, so it has to outlive the request.
 */
#include "AccountHarness.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;
using test::Outcome;

// Records a failure as the array "failed", message, code. Both parts are kept as JSON, so a code
// sent as the text "7" stays distinct from the number 7.
BXLoginAPI::MessageAndCode failedInto(Outcome& out) {
  return [&out](const JMJson& message, const JMJson& code) { out.set({"failed", message, code}); };
}

BXLoginAPI::Message failedMessageInto(Outcome& out) {
  return [&out](const JMJson& message) { out.set({"failed", message}); };
}

TEST(BXLoginAPI, RequestsCarryTheirParametersInOrder) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  BXLoginAPI& api = harness.platform().login();
  harness.session().setUserName("ann");
  harness.session().setSubUserName("ann-2");
  Outcome out;
  // No reply is scripted in this test, so either callback may end the wait; what counts is the
  // request the server recorded.
  api.doPhoneYzmLoginWithNumber("13912345678", "4321", [&](const LoginResult&) { out.set("ok"); }, failedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  JMJson sent = harness.server().lastRequest("Login/telregister");
  EXPECT_EQ(sent["channel"], "encoded");
  // The key list is compared as an array, so a parameter that moves, appears or vanishes fails the
  // test even when the values are right.
  EXPECT_EQ(sent["keys"], JMJson({"z", "c", "d", "f", "x", "h", "i"})) << "no advertising id here, so no \"e\"";
  EXPECT_EQ(sent["params"]["z"], "13912345678");
  EXPECT_EQ(sent["params"]["c"], "3");
  EXPECT_EQ(sent["params"]["d"], "g7");
  EXPECT_EQ(sent["params"]["f"], "c9");
  EXPECT_EQ(sent["params"]["i"], "4321");

  // A fresh Outcome clears the done flag; without this the next waitFor() would be satisfied by
  // the previous call. The variable stays the same, so references to it remain valid.
  out = Outcome();
  // The space and the '&' are there on purpose: sent unescaped, the '&' would end the value and
  // the server would read "sj" as "139 1234".
  api.getSdkCodeWithNumber("139 1234&5678", "", "8", [&](const BXBaseResponse&) { out.set("ok"); },
                           failedMessageInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  sent = harness.server().lastRequest("Sdkhome/yzm");
  EXPECT_EQ(sent["channel"], "plain");
  EXPECT_EQ(sent["keys"], JMJson({"sj", "username", "type"}));
  EXPECT_EQ(sent["params"]["sj"], "139 1234&5678") << "form values are percent-encoded";

  out = Outcome();
  // The level is given as a number and must arrive as the number 3, not as text.
  api.SetRoleInfoWithInfoDic(JMJson{{"roleId", "r1"}, {"roleName", "Hero"}, {"roleLevel", 3}, {"zoneId", "s1"},
                                    {"zoneName", "One"}},
                             [&] { out.set("ok"); }, failedMessageInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  sent = harness.server().lastRequest("User/setRole");
  EXPECT_EQ(sent["keys"], JMJson({"z", "b", "c", "d", "e", "f", "x", "i", "xh"})) << "no \"ext\", no \"h\"";
  EXPECT_EQ(sent["params"]["e"], 3);
  EXPECT_EQ(sent["params"]["xh"], "ann-2");
}

TEST(BXLoginAPI, RepliesReachTheCallbacksAndTheSession) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  BXLoginAPI& api = harness.platform().login();
  ShareVale& session = harness.session();
  auto loginInto = [](Outcome& out) {
    return [&out](const LoginResult& r) { out.set({"ok", r.userName, r.sid, r.isMustRZ}); };
  };
  // One exchange: the reply scripted for path, the call that triggers it, and the array its
  // callback must leave in the Outcome.
  struct Case {
    const char* name;
    const char* path;
    JMJson reply;
    std::function<void(Outcome&)> call;
    JMJson expected;
  };
  // Status values come as numbers or text: "z" of "1" counts as success, and "frz" of 1 becomes
  // true. A refusal passes its code on in the type received, so "7" stays text and 0 a number. The
  // refusal text sits under a different key per path ("x", "b" or "d"), while a sent sms code, a
  // refused notice and a refused role report fixed client texts.
  const Case cases[] = {
      {"phone login, status as text", "Login/telregister",
       {{"z", "1"}, {"b", "ann"}, {"c", "pw-echo"}, {"sid", "s9"}, {"tk", "tk9"}, {"url", "https://box/"}, {"frz", 1}},
       [&](Outcome& out) { api.doPhoneYzmLoginWithNumber("139", "1", loginInto(out), failedInto(out)); },
       {"ok", "ann", "s9", true}},
      {"phone login refused", "Login/telregister", {{"z", 0}, {"x", "bad code"}},
       [&](Outcome& out) { api.doPhoneYzmLoginWithNumber("139", "1", loginInto(out), failedInto(out)); },
       {"failed", "bad code", 0}},
      {"password login refused, code as text", "login/dologin", {{"z", "7"}, {"x", "locked"}},
       [&](Outcome& out) { api.LonginWithUsername("ann", "pw", loginInto(out), failedInto(out)); },
       {"failed", "locked", "7"}},
      {"sms code refused", "Sdkhome/yzm", {{"a", 0}, {"b", "too often"}},
       [&](Outcome& out) { api.getSdkCodeWithNumber("139", "", "8", [&out](const BXBaseResponse& r) { out.set({"ok", r.mesage}); }, failedMessageInto(out)); },
       {"failed", "too often"}},
      {"sms code sent", "Sdkhome/yzm", {{"a", 1}, {"b", "server words"}},
       [&](Outcome& out) { api.getSdkCodeWithNumber("139", "", "8", [&out](const BXBaseResponse& r) { out.set({"ok", r.mesage}); }, failedMessageInto(out)); },
       {"ok", "验证码已发送"}},
      {"registration refused", "login/register", {{"z", 0}, {"d", "taken"}},
       [&](Outcome& out) { api.registerNewWithUsername("ann", "pw1234", [&out](const RegisterResult&) { out.set("ok"); }, failedMessageInto(out)); },
       {"failed", "taken"}},
      {"real name accepted", "login/idcheck", {{"z", 1}, {"b", "fine"}, {"nrz", 2}},
       [&](Outcome& out) { api.postRealNameToServerWithRealName("张三", "110", [&out](const rzResult& r) { out.set({"ok", r.mesage, r.rzStatus}); }, failedMessageInto(out)); },
       {"ok", "fine", 2}},
      {"notice refused", "Sdkmsg/getmsg", {{"code", 0}},
       [&](Outcome& out) { api.GetNoticeWithSuccess([&out](const GetNotice&) { out.set("ok"); }, failedInto(out)); },
       {"failed", "获取失败", 0}},
      {"role refused", "User/setRole", {{"code", "0"}},
       [&](Outcome& out) { api.SetRoleInfoWithInfoDic(JMJson::object(), [&out] { out.set("ok"); }, failedMessageInto(out)); },
       {"failed", "信息错误"}},
      {"heartbeat at the limit", "login/setTime", {{"z", -2}, {"b", "time is up"}},
       [&](Outcome& out) { api.doUploadUserOlineTimeBlock([&out](const JMJson& b) { out.set({"stop", b}); }); },
       {"stop", "time is up"}},
  };
  for (const Case& c : cases) {
    // The reply must be in place before the call goes out, since cases share paths and would
    // otherwise get the previous one's answer.
    harness.server().reply(c.path, c.reply);
    Outcome out;
    c.call(out);
    ASSERT_TRUE(harness.waitFor(out.done)) << c.name;
    EXPECT_EQ(out.value, c.expected) << c.name;
  }
  // These values come from the first case; the nine that follow, refused logins among them, must
  // not have replaced them.
  EXPECT_EQ(session.loginToken(), "tk9");
  EXPECT_EQ(session.iosWapBoxUrl, "https://box/");
  EXPECT_FALSE(session.passWord()) << "a password echoed by a reply is not stored";

  // The table's last case shows -2 stopping play. Here 1 and -1 must leave the callback uncalled.
  for (int z : {1, -1}) {
    harness.server().reply("login/setTime", {{"z", z}, {"b", "keep going"}});
    bool stopped = false;
    api.doUploadUserOlineTimeBlock([&](const JMJson&) { stopped = true; });
    // Proving that something does not happen needs the traffic to finish first; checked earlier, a
    // late callback would go unnoticed.
    ASSERT_TRUE(harness.settle());
    EXPECT_FALSE(stopped) << z;
  }
}

TEST(BXLoginAPI, UnreachableServerAndLogout) {
  // The harness runs without a server here, so the requests fail to connect. The code is the text
  // "501" for both logins, but the message differs between them.
  AccountHarness harness(false);
  BXLoginAPI& api = harness.platform().login();
  ShareVale& session = harness.session();
  Outcome out;
  api.LonginWithUsername("ann", "pw", [&](const LoginResult&) { out.set("ok"); }, failedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_EQ(out.value, JMJson({"failed", "服务器错误", "501"}));
  out = Outcome();
  api.doNoPwdLoginWithSuccess([&](const LoginResult&) { out.set("ok"); }, failedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_EQ(out.value, JMJson({"failed", "无法连接服务器", "501"}));

  // The four fields are filled so that clearing each one shows. Afterwards the user name is an
  // empty text, while password, token and sid are unset.
  session.setUserName("ann");
  session.setPassWord("pw");
  session.setLoginToken("tk");
  session.setSid("s");
  api.LonginOutSendToService();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(session.userName(), "") << "cleared even without a reply";
  EXPECT_FALSE(session.passWord());
  EXPECT_FALSE(session.loginToken());
  EXPECT_FALSE(session.sid());
}

TEST(BXLoginAPI, LogoutReportCarriesTheUserAndClearsWhateverTheReply) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  // The server refuses the logout, yet the session must end up cleared all the same.
  harness.server().reply("login/logout", {{"z", 0}});
  harness.session().setUserName("ann");
  harness.session().setLoginToken("tk");
  harness.platform().login().LonginOutSendToService();
  // Checked right after the call, before any reply is waited for: the session is cleared at once.
  // The request still has to carry "ann", so the name must be taken before the clearing.
  EXPECT_EQ(harness.session().userName(), "");
  EXPECT_FALSE(harness.session().loginToken());
  JMJson sent;
  // Logout takes no callback to wait on, so the server is polled until lastRequest() stops being
  // null, for at most 100 rounds.
  for (int i = 0; i < 100 && sent.is_null(); ++i) {
    harness.drainFor(50);
    sent = harness.server().lastRequest("login/logout");
  }
  EXPECT_EQ(sent["params"]["z"], "ann");
  EXPECT_EQ(sent["keys"], JMJson({"z", "b", "c", "e", "f", "h"}));
}

TEST(BXLoginAPI, LocalAccountListKeepsEachNameOnceWithoutPasswords) {
  AccountHarness harness(false);
  BXLoginAPI& api = harness.platform().login();
  // A repeated name moves to the end instead of being listed twice: ann; ann, bob; bob, ann; bob,
  // ann, cid.
  for (const char* name : {"ann", "bob", "ann", "cid"}) {
    LoginResult login;
    login.userName = name;
    login.urserPwd = "secret";
    api.userLoginInfoWriteToLocal(login);
  }
  EXPECT_EQ(api.localAccounts(), (std::vector<std::string>{"bob", "ann", "cid"}));
  // The stored file is searched as raw text, which finds the password under whatever key it might
  // be written.
  std::string stored = test::ScratchDir::read(harness.dir().file("data/secure.json"));
  EXPECT_EQ(stored.find("secret"), std::string::npos);
}

} // namespace
} // namespace zelo
