// A game script's login and logout through the whole road to the account
// windows on the game's overlay: JSBridge, the channel SDK stand-in, the
// channel plug-in, the facade, the windows, and back to the game.
#include "AccountGame.h"
#include "BXScreenFixture.h"
#include "BXLoginVC.h"
#include "QZVHelperBtn.h"
#include "UINavigationController.h"
#include "UITextField.h"

namespace zelo {
namespace {

const char* const kLogin = R"(LOGIN {"UserID":"abc_ann","UserName":"ann"})";

class SdkWindowRoad : public test::BXScreenFixture {
protected:
  test::AccountGame game{std::string(test::kRechargeManager) + "bridge('SDKInit');"};
  // The button belongs to the stage's window, which goes with the fixture.
  ~SdkWindowRoad() override { QZVHelperBtn::discard(); }

  // Program refreshes with the screens' events between them.
  bool until(const std::function<bool()>& done, int refreshes = 600) {
    for (int i = 0; i < refreshes; ++i) {
      if (done()) return true;
      game.step();
      pump();
    }
    return done();
  }
};

// The login window as the game opens it, on the game's overlay.
BXLoginVC* loginWindow(BXScreenHost& host) {
  auto* navigation = dynamic_cast<UINavigationController*>(host.topWindow().rootViewController());
  return navigation ? dynamic_cast<BXLoginVC*>(navigation->topViewController()) : nullptr;
}

void fill(BXLoginPanel& panel, const std::string& id, const std::string& text) {
  UIView field = panel.outlet(id);
  ASSERT_TRUE(field) << id;
  UITextField(field.widget()).setText(text);
}

TEST_F(SdkWindowRoad, AGameLogsInThroughTheLoginWindowAndOutThroughTheHelperButton) {
  test::FakeAccountServer& server = game.server();
  server.reply("login/oneRegister", {{"z", 1}, {"b", "bx1"}});
  server.reply("login/dologin", {{"z", 1}, {"b", "ann"}, {"c", "echo"}, {"d", "mainsign"}, {"sid", "sid1"},
                                 {"rz", 0}, {"isck", "1"}, {"frz", 0}, {"nrz", "1"}, {"tk", "tk1"}});
  server.reply("Sdkmsg/getmsg", {{"code", 1}, {"data", {{"content", nullptr}, {"status", "1"}, {"id", 6}}}});
  server.reply("login/xiaohao", {{"data", {{{"nickname", "一号"}, {"username", "sub1"}, {"sign", "s1"},
                                            {"login_time", "111"}, {"lasttime", 1}}}},
                                 {"headimage", ""}});
  server.reply("Index/adddllog", {{"a", 1}, {"b", "ok"}});
  ASSERT_TRUE(until([&] { return loginWindow(host()) != nullptr; }));
  BXLoginVC& vc = *loginWindow(host());
  advance(0.6);
  screenshot("LoginWindowFromGame");
  BXPwdLoginView& card = vc.pwdView();
  fill(card, "nameF", "player1");
  fill(card, "pwdF", "secret1");
  gtk_button_clicked(GTK_BUTTON(card.outlet("loginBtn").widget()));
  ASSERT_TRUE(until([&] { return vc.loginData().has_value(); }));
  advance(1.0);
  ASSERT_TRUE(until([&] { return vc.subNameView().tableView().numberOfRows() == 1; }));
  vc.subNameView().tableView().selectRow(0);
  ASSERT_TRUE(until([&] { return game.account().platform().session().subUserName() == "sub1"; }));
  // The server accepts the choice, the panel slides away (0.3 s), and the
  // window reports the login.
  const char* login = R"(LOGIN {"UserID":"abc_sub1","UserName":"sub1"})";
  ASSERT_TRUE(until([&] {
    advance(0.05);
    return game.count(login) == 1;
  })) << "the chosen sub-account logs in";
  EXPECT_EQ(game.count("TYPE 9777"), 1u);
  EXPECT_EQ(game.account().aggregator().token(), "s1");
  EXPECT_EQ(game.account().plugin().realNameInfo()["age"], 20);
  advance(0.3);
  EXPECT_FALSE(loginWindow(host())) << "the window has closed";
  ASSERT_TRUE(until([&] { return game.events("/v2/user_login").size() == 2; }));
  EXPECT_EQ(game.events("/v2/user_login")[1]["user_id"], "sub1");

  QZVHelperBtn* button = QZVHelperBtn::shared();
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isTimerRunning()) << "the heartbeat runs after the login";
  button->logoutFromUserCentre();
  ASSERT_TRUE(until([&] { return game.count("LOGOUT") == 1; }));
  // An account switch then opens the login window again at once.
  game.script("bridge('ReLogin');");
  ASSERT_TRUE(until([&] { return loginWindow(host()) != nullptr; }));
}

// The helper button holds the login's failure callback; the player's
// logout from the user centre reaches the game as "UserLogout".
TEST_F(SdkWindowRoad, HelperButtonLogoutReachesTheGame) {
  BexoraScreens::LoginSuccess success;
  BexoraScreens::LoginFailed failed;
  game.account().sdk().setLoginWindow(
      [&](BexoraContext&, BexoraScreens::LoginSuccess s, BexoraScreens::LoginFailed f) {
        success = std::move(s);
        failed = std::move(f);
      });
  ASSERT_TRUE(until([&] { return bool(success); }));
  success("1", "ann", "sign-1", "0");
  QZVHelperBtn* button = QZVHelperBtn::shared();
  ASSERT_TRUE(button);
  button->setFailedBlock([failed](const std::string& message, const std::string& code) { failed(message, JMJson(code)); });
  QZVHelperBtn::show();
  ASSERT_TRUE(until([&] { return game.count(kLogin) == 1; }));
  screenshot("HelperButtonOverGame");
  button->logoutFromUserCentre();
  ASSERT_TRUE(until([&] { return game.count("LOGOUT") == 1; }));
  EXPECT_FALSE(game.account().plugin().cooperater().isLogin);
}

} // namespace
} // namespace zelo
