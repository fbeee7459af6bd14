// A game script's login and logout through the whole road to the account
// windows on the game's overlay: JSBridge, the channel SDK stand-in, the
// channel plug-in, the facade, the windows, and back to the game.
#include "AccountGame.h"
#include "BXScreenFixture.h"
#include "QZVHelperBtn.h"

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
