// Login, account switch and logout from a game script through the whole
// road, with a login window of the test's own that answers as the real one
// does (success with the chosen account; -9 when the player logs out from
// the helper button).
#include "AccountGame.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct Window {
  int opened = 0;
  BexoraScreens::LoginSuccess success;
  BexoraScreens::LoginFailed failed;
};

struct LoginRoad : test::AccountGame {
  Window window;
  explicit LoginRoad(const std::string& script = "bridge('SDKInit');")
      : AccountGame(std::string(test::kRechargeManager) + script) {
    account().sdk().setLoginWindow(
        [this](BexoraContext& context, BexoraScreens::LoginSuccess success, BexoraScreens::LoginFailed failed) {
          ++window.opened;
          // The real window keeps the chosen account in the session before
          // it answers.
          window.success = [&context, success = std::move(success)](const std::string& time, const std::string& name,
                                                                    const std::string& sign, const std::string& rz) {
            context.platform.session().setUserName(name);
            success(time, name, sign, rz);
          };
          window.failed = std::move(failed);
        });
  }
};

const char* const kLogin = R"(LOGIN {"UserID":"abc_ann","UserName":"ann"})";

TEST(LoginRoad, SDKInitOpensTheLoginWindowAndTheGameGetsItsLoginText) {
  LoginRoad road;
  ASSERT_TRUE(road.waitForAlert("CHANNEL 100007"));
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == 1; }));
  // Asking again while the window is open opens no second one.
  road.script("bridge('SDKInit'); bridge('AppleLogin');");
  road.run(30);
  EXPECT_EQ(road.window.opened, 1);

  road.window.success("1700000000", "ann", "sign-1", "1");
  ASSERT_TRUE(road.waitForAlert(kLogin));
  road.run(20);
  EXPECT_EQ(road.count(kLogin), 1u) << "one Login text however often the game asked";
  EXPECT_EQ(road.count("TYPE 9777"), 1u) << "channel type 977 followed by 7";
  EXPECT_EQ(road.account().plugin().realNameInfo()["age"], 20);
  EXPECT_EQ(road.account().aggregator().token(), "sign-1");

  ASSERT_TRUE(road.runUntil([&] { return road.events("/v2/user_login").size() == 4; }));
  auto logins = road.events("/v2/user_login");
  EXPECT_EQ(logins[0]["type"], "start");
  EXPECT_EQ(logins[3]["type"], "success");
  EXPECT_EQ(logins[3]["user_id"], "ann") << "the channel's user id, not the game's";
  ASSERT_EQ(road.events("/v2/sdk_init").size(), 1u);
}

// The helper button's logout reaches the game as "UserLogout"; a repeated
// logout within 3000 ms of the last one is ignored.
TEST(LoginRoad, HelperButtonLogoutReachesTheGameOutsideTheThreeSecondWindow) {
  LoginRoad road;
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == 1; }));
  road.window.success("1", "ann", "sign-1", "0");
  ASSERT_TRUE(road.waitForAlert(kLogin));

  road.window.failed("注销", JMJson("-9"));
  ASSERT_TRUE(road.waitForAlert("LOGOUT"));
  EXPECT_FALSE(road.account().plugin().cooperater().isLogin);
  road.nowMs += 2999;
  road.window.failed("注销", JMJson("-9"));
  road.run(20);
  EXPECT_EQ(road.count("LOGOUT"), 1u);
  road.nowMs += 1;
  road.window.failed("注销", JMJson("-9"));
  ASSERT_TRUE(road.waitForAlert("LOGOUT", 2));
  // Other failures leave the window open and reach nobody.
  road.window.failed("密码错误", JMJson(3));
  road.run(20);
  EXPECT_EQ(road.count("LOGOUT"), 2u);

  // After the game was told, an account switch opens the login at once.
  int before = road.window.opened;
  road.script("bridge('ReLogin');");
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == before + 1; }));
}

// Without a logout first, the switch logs the channel out; that logout opens
// the login again instead of reaching the game.
TEST(LoginRoad, AccountSwitchLogsTheChannelOutAndLogsInAgain) {
  LoginRoad road;
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == 1; }));
  road.window.success("1", "ann", "sign-1", "0");
  ASSERT_TRUE(road.waitForAlert(kLogin));
  road.script("bridge('ReLogin');");
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == 2; }));
  EXPECT_EQ(road.count("LOGOUT"), 0u);
  road.run(20);
  EXPECT_TRUE(road.server().lastRequest("login/logout").is_object()) << "the platform was told";
}

TEST(LoginRoad, RechargeResultsAlertOnlyForSuccessAndRefusal) {
  LoginRoad road("alert('READY');");
  ASSERT_TRUE(road.waitForAlert("READY"));
  JMNotificationCenter& center = road.account().center();
  center.post(IChannelPlugin::kRechargeResult, {{"error", 0}, {"orderId", "a"}, {"cpOrderId", "b"}});
  center.post(IChannelPlugin::kRechargeResult, {{"error", -31}});
  road.script("bridge('SDKInit');");  // the bridge observes from its first login on
  ASSERT_TRUE(road.runUntil([&] { return road.window.opened == 1; }));
  center.post(IChannelPlugin::kRechargeResult, {{"error", -31}, {"orderId", "a"}, {"cpOrderId", "b"}});
  center.post(IChannelPlugin::kRechargeResult, {{"error", -400}, {"orderId", "a"}, {"cpOrderId", "b"}});
  center.post(IChannelPlugin::kRechargeResult, {{"error", 0}, {"orderId", "a"}, {"cpOrderId", "b"}});
  ASSERT_TRUE(road.waitForAlert("充值成功"));
  EXPECT_EQ(road.count("充值失败"), 1u);
  EXPECT_EQ(road.count("充值成功"), 1u);
}

// The settings document keeps "sightseer" only when "anonymous" is "true";
// a failed fetch keeps what was kept.
TEST(LoginRoad, SettingsDocumentKeepsTheSightseerValue) {
  LoginRoad road("alert('READY');");
  ASSERT_TRUE(road.waitForAlert("READY"));
  JSBridge& bridge = road.account().bridge();
  road.server().reply("anonymous.json", {{"anonymous", "false"}, {"sightseer", "0"}});
  road.script("bridge('requestAnonymousSetting');");
  ASSERT_TRUE(road.runUntil([&] { return road.events("/sdkapicoupon2/anonymous.json").size() == 1; }));
  road.run(10);
  EXPECT_EQ(bridge.sightseerSetting(), "");
  road.server().reply("anonymous.json", {{"anonymous", "true"}, {"sightseer", 1}});
  road.script("bridge('requestAnonymousSetting');");
  ASSERT_TRUE(road.runUntil([&] { return bridge.sightseerSetting() == "1"; }));
  road.server().replyRaw("anonymous.json", "not json");
  road.script("bridge('requestAnonymousSetting');");
  ASSERT_TRUE(road.runUntil([&] { return road.events("/sdkapicoupon2/anonymous.json").size() == 3; }));
  road.run(10);
  EXPECT_EQ(bridge.sightseerSetting(), "1");
}

} // namespace
} // namespace zelo
