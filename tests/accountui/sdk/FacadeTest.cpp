// The facade over the account platform, against the loopback account
// server.
#include "AccountHarness.h"
#include "BexoraSDK.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// The entries go in as they are, without escaping, so they must already be well-formed plist XML.
std::string infoPlist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// With no names the key is still written, with an empty array; that is a different case from a
// list file that does not exist.
std::string orientations(const std::vector<std::string>& names) {
  std::string list = "<key>UISupportedInterfaceOrientations</key><array>";
  for (const auto& name : names) list += "<string>" + name + "</string>";
  return list + "</array>";
}

// The order of the members matters: sdk is built from the harness's platform and directory, so it
// has to come after harness, and it is destroyed first. The notification callback keeps this
// object's address, so an Sdk must stay where it was created.
struct Sdk {
  AccountHarness harness;
  std::vector<std::string> notified;
  BexoraSDK sdk{BexoraContext{harness.platform(), [this](const std::string& name) { notified.push_back(name); },
                              harness.dir().path()}};

  // Sends one role report and turns the main queue until its callback has run. The vector needs at
  // least five entries, since they are read by index. -1 means no answer yet, and it is also the
  // result when ten seconds pass without one.
  int roleReport(const std::vector<std::string>& fields) {
    int outcome = -1;
    sdk.SetUserInfoDataWithRoleId(fields[0], fields[1], fields[2], fields[3], fields[4], "",
                                  [&outcome](int value) { outcome = value; });
    harness.mainQueue().runUntil([&outcome] { return outcome != -1; }, std::chrono::seconds(10));
    return outcome;
  }
};

TEST(BexoraFacade, RoleReportsNeedAllFiveFields) {
  Sdk s;
  s.harness.server().reply("User/setRole", {{"code", 1}});
  // The outcome is 2 when a field is empty, 1 when the server answers code 1, and 0 when it
  // answers code 0.
  EXPECT_EQ(s.roleReport({"r1", "Ann", "7", "", "North"}), 2);
  EXPECT_EQ(s.roleReport({"r1", "Ann", "7", "z1", ""}), 2);
  // This has to come before the complete report below, which does reach the server.
  EXPECT_TRUE(s.harness.server().lastRequest("User/setRole").is_null()) << "nothing is sent without a zone";
  EXPECT_EQ(s.roleReport({"r1", "Ann", "7", "z1", "North"}), 1);
  JMJson sent = s.harness.server().lastRequest("User/setRole")["params"];
  EXPECT_EQ(sent["c"], "r1");
  EXPECT_EQ(sent["f"], "z1");
  EXPECT_EQ(sent["x"], "North");
  s.harness.server().reply("User/setRole", {{"code", 0}});
  EXPECT_EQ(s.roleReport({"r1", "Ann", "7", "z1", "North"}), 0);
}

TEST(BexoraFacade, LoginOutReportsTheLogoutAndStoresStyleTwo) {
  Sdk s;
  s.harness.session().setUserName("ann");
  // Starting from style 1 makes sure that the 2 read afterwards comes from the logout.
  s.harness.session().setLoginStyle(1);
  s.sdk.LoginOut();
  EXPECT_EQ(s.harness.session().loginStyle(), 2u);
  ASSERT_TRUE(s.harness.settle());
  // The logout request still names the user who was logged in when LoginOut() was called.
  EXPECT_EQ(s.harness.server().lastRequest("login/logout")["params"]["z"], "ann");
}

// After the logout a game order opens no pay screen and sends nothing: the
// game hears the failure once.
TEST(BexoraFacade, AnOrderAfterTheLogoutFailsOnce) {
  Sdk s;
  s.harness.session().setUserName("ann");
  s.sdk.LoginOut();
  ASSERT_TRUE(s.harness.settle());
  // Clearing the log removes the logout request itself, so the log can be compared with an empty
  // array at the end.
  s.harness.server().clearLog();
  JMJson reports = JMJson::array();
  s.sdk.loadToPayVCWithroleid(
      JMPayOrder{"r1", "s1", "6", "ext", "Gems", "60 gems"},
      [&](const std::string& text, const std::string& money) { reports.push_back({"ok", text, money}); },
      [&](const std::string& text, long long code, const std::string& money) {
        reports.push_back({"failed", text, code, money});
      });
  ASSERT_TRUE(s.harness.settle());
  // The failure code is the number 3 here, whereas the pay screen's own callback delivers its code
  // as a string.
  EXPECT_EQ(reports, JMJson::array({{"failed", BexoraSDK::kNotLoggedIn, 3, "6"}}));
  EXPECT_EQ(s.harness.server().log(), JMJson::array());
}

// A quick-login return carries a one-time code, which the account server
// exchanges for a login token; no password is ever taken from an address.
TEST(BexoraFacade, QuickLoginReturnsAreExchangedWithTheServer) {
  Sdk s;
  // The server would accept any exchange from the start, so the missing request below shows that
  // the four addresses were turned down before anything was sent.
  s.harness.server().reply(BexoraSDK::kQuickLoginPath, {{"z", 1}, {"tk", "token-1"}});
  s.sdk.openURL("BexoraAliPayScheme7://BEX_QUICK&ann&c0de");   // another game's id
  s.sdk.openURL("bexoraalipayschemeg7://BEX_QUICK&ann&c0de");  // not the exact scheme
  s.sdk.openURL("BexoraAliPaySchemeg7://BEX_QUICK&ann");       // no code
  s.sdk.openURL("BexoraAliPaySchemeg7://elsewhere&ann&c0de");
  ASSERT_TRUE(s.harness.settle());
  EXPECT_TRUE(s.harness.server().lastRequest(BexoraSDK::kQuickLoginPath).is_null());

  // The parts after the marker are split at "&": "ann" becomes the user name and "c0de" the code
  // in the request.
  s.sdk.openURL("BexoraAliPaySchemeg7://BEX_QUICK&ann&c0de");
  s.harness.mainQueue().runUntil([&s] { return !s.notified.empty(); }, std::chrono::seconds(10));
  ASSERT_EQ(s.notified.size(), 1u);
  EXPECT_EQ(s.notified[0], BexoraSDK::kQuickLoginNotification);
  JMJson sent = s.harness.server().lastRequest(BexoraSDK::kQuickLoginPath)["params"];
  EXPECT_EQ(sent["z"], "ann");
  EXPECT_EQ(sent["b"], "c0de");
  EXPECT_EQ(s.harness.session().userName(), "ann");
  EXPECT_EQ(s.harness.session().loginToken(), "token-1");
  // The login rests on the token alone, and no password gets stored.
  EXPECT_FALSE(s.harness.session().passWord());

  // This refusal carries a token as well, so the code must look at "z" and not merely at whether a
  // token came.
  s.harness.server().reply(BexoraSDK::kQuickLoginPath, {{"z", 0}, {"tk", "token-2"}});
  s.sdk.openURL("BexoraAliPaySchemeg7://BEX_QUICK&bob&used");
  ASSERT_TRUE(s.harness.settle());
  EXPECT_EQ(s.harness.session().userName(), "ann") << "a refused code changes nothing";
  EXPECT_EQ(s.notified.size(), 1u);
}

TEST(BexoraFacade, WindowOrientationsFollowTheInfoList) {
  Sdk s;
  // The masks are UIKit's bits: portrait is 2, and the two landscape sides are 8 and 16. Either
  // landscape name yields both sides, 24, upside down counts as portrait, and portrait with
  // landscape makes 2 + 24 = 26. An empty list gives 24.
  const std::pair<std::vector<std::string>, unsigned> cases[] = {
      {{"UIInterfaceOrientationLandscapeLeft"}, 24},
      {{"UIInterfaceOrientationPortrait"}, 2},
      {{"UIInterfaceOrientationPortraitUpsideDown"}, 2},
      {{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight"}, 26},
      {{}, 24},
  };
  for (const auto& [names, mask] : cases) {
    // The list is rewritten for each case with the same sdk object, so the orientations have to be
    // read anew on each call.
    s.harness.dir().write("Info.plist", infoPlist(orientations(names)));
    EXPECT_EQ(s.sdk.supportedInterfaceOrientationsForWindow(), mask) << names.size();
  }
  // Without the file the answer is landscape, as with an empty list.
  std::remove(s.harness.dir().file("Info.plist").c_str());
  EXPECT_EQ(s.sdk.supportedInterfaceOrientationsForWindow(), 24u);
}

} // namespace
} // namespace zelo
