// The game bridge's logout and account-switch states with a clock the test
// sets, and its escaper for single-quoted script literals.
#include "JSBridge.h"
#include "JSBridgeLoginState.h"

#include <gtest/gtest.h>

namespace {

using zelo::JSBridgeLoginState;
using Action = JSBridgeLoginState::LogoutAction;

struct Clock {
  uint64_t now = 1'700'000'000'000;
  JSBridgeLoginState state{[this] { return now; }};
};

TEST(JSBridgeLoginState, LogoutNotificationsInsideThreeSecondsAreIgnored) {
  Clock c;
  c.state.sdkInit();
  EXPECT_EQ(c.state.logoutResult(0), Action::TellGame);
  c.now += 2999;
  EXPECT_EQ(c.state.logoutResult(0), Action::Ignore);
  c.now += 1;
  EXPECT_EQ(c.state.logoutResult(0), Action::TellGame) << "an ignored one does not restart the window";
  c.now += 2999;
  EXPECT_EQ(c.state.logoutResult(0), Action::Ignore);
  c.now += 1;
  EXPECT_EQ(c.state.logoutResult(-1), Action::Failed) << "a failure also starts a window";
  c.now += 100;
  EXPECT_EQ(c.state.logoutResult(0), Action::Ignore);
}

TEST(JSBridgeLoginState, AccountSwitch) {
  Clock c;
  c.state.sdkInit();
  // Without a logout first the channel logs out, and its notification opens
  // the login again instead of reaching the game.
  EXPECT_FALSE(c.state.reLogin());
  EXPECT_FALSE(c.state.logoutReachesGame());
  EXPECT_EQ(c.state.logoutResult(0), Action::LoginAgain);
  EXPECT_TRUE(c.state.logoutReachesGame());
  // After the game was told of a logout, the switch logs in at once.
  c.state.logout();
  EXPECT_TRUE(c.state.channelLoggedOut());
  EXPECT_TRUE(c.state.reLogin());
  EXPECT_TRUE(c.state.logoutReachesGame());
  EXPECT_FALSE(c.state.channelLoggedOut());
}

// The game's own logout asks the channel to log out as well: the channel's
// notification of it is not told to the game again, and the next one is.
TEST(JSBridgeLoginState, TheChannelsNotificationOfTheGamesLogoutIsItsOwn) {
  Clock c;
  c.state.sdkInit();
  c.state.logout();
  c.state.expectOwnLogout();
  EXPECT_EQ(c.state.logoutResult(0), Action::Ignore);
  c.now += 3000;
  EXPECT_EQ(c.state.logoutResult(0), Action::TellGame);
  // Expected inside the window of an earlier one: still taken as its own.
  c.state.expectOwnLogout();
  c.now += 10;
  EXPECT_EQ(c.state.logoutResult(0), Action::Ignore);
  c.now += 3000;
  EXPECT_EQ(c.state.logoutResult(0), Action::TellGame);
}

TEST(JSBridgeEscaper, EscapesEveryCharacterThatEndsOrBendsALiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain 中文", "plain 中文"},
      {"a'b", "a\\'b"},
      {"\"q\"", "\\\"q\\\""},
      {"back\\slash", "back\\\\slash"},
      {"a/b", "a\\/b"},
      {"l\nf\rc\tt\bb\ff", "l\\nf\\rc\\tt\\bb\\ff"},
      {"\\'", "\\\\\\'"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(zelo::JSBridge::JSONString(text), escaped) << text;
}

} // namespace
