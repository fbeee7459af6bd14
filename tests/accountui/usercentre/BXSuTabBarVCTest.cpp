/*
 * Tests the tab container of the user centre: what its five tabs hold, who may dismiss it, and
 * what logging out or going back does to the screen beneath. The fixture presents it on the root
 * controller with a callback that counts logouts, and the web tabs are caught by the stage as
 * recorded pages. The last test enters through the floating helper button instead, to follow a
 * logout all the way to the failure block of the game.
 */
#include "BXScreenRegistry.h"
#include "QZVHelperBtn.h"
#include "QZVWindowManager.h"
#include "BXSuHelperButton.h"
#include "BXSuTabBarVC.h"
#include "BXSuUserVC.h"
#include "BXSuWelfareVC.h"
#include "BXWelfareVC.h"
#include "UserCentreStage.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

class BXSuTabBarVCTest : public UserCentreStage {
protected:
  std::shared_ptr<BXSuTabBarVC> open() {
    // The reply is set before presenting, because the home tab asks for it as it opens.
    server().reply("sdkhome/index", {{"a", 1}, {"c", {{"uinfo", {{"user_login", "ann"}}}}}});
    auto tabBar = BXSuTabBarVC::presentFrom(root(), [this] { ++logouts; });
    advance(0.3);
    return tabBar;
  }
  int logouts = 0;
};

TEST_F(BXSuTabBarVCTest, FiveTabsWithTheHomeFirstAndTheWebTabsSigned) {
  auto tabBar = open();
  ASSERT_EQ(root().presentedViewController(), tabBar.get());
  EXPECT_FALSE(tabBar->shouldAutorotate());
  const char* titles[] = {"我的", "福利", "任务", "攻略", "客服"};
  for (int i = 0; i < BXSuTabBarVC::kTabCount; ++i) EXPECT_EQ(tabBar->tabButton(i).currentTitle(), titles[i]);
  ASSERT_NE(tabBar->tab(0), nullptr);
  EXPECT_NE(dynamic_cast<BXSuUserVC*>(tabBar->tab(0)->topViewController()), nullptr);
  ASSERT_NE(tabBar->tab(1), nullptr);
  auto* welfare = dynamic_cast<BXSuWelfareVC*>(tabBar->tab(1)->topViewController());
  ASSERT_NE(welfare, nullptr);
  // Just two of the five tabs are made through the web page maker, so pages[0] is the task tab and
  // pages[1] customer service.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].name, "任务");
  EXPECT_FALSE(pages[0].isShowSuperVc);
  // rfind with position 0 returns 0 only when the address starts with this text. The rest is not
  // compared, since the login time and the signature change from run to run.
  EXPECT_EQ(pages[0].url.rfind(server().base() + "Agreement/rw?username=ann&device=ios&imel=&gameid=g7&logintime=", 0), 0u)
      << pages[0].url;
  EXPECT_NE(pages[0].url.find("&sign="), std::string::npos);
  EXPECT_EQ(pages[0].url.find("abcdefghijkl"), std::string::npos) << "the key is never in the address";
  EXPECT_EQ(pages[1].url, server().base() + "sdkservicesdk/sdk_kefu_index?username=ann&type=ios&cpsId=c9&appid=a5");

  UIButton selected = tabBar->tabButton(0);
  EXPECT_TRUE(selected.isSelected());
  EXPECT_EQ(selected.currentTitleColor(), UIColor::colorWithHexString("#4988FD"));
  EXPECT_NE(tabBar->tabButton(1).currentTitleColor(), UIColor::colorWithHexString("#4988FD"));
  EXPECT_TRUE(click("tab2"));
  EXPECT_EQ(tabBar->selectedIndex(), 2);
  EXPECT_TRUE(click("tab0"));
  screenshot("BXSuTabBarVC");

  // The welfare page's rebate button turns the user centre to customer service.
  EXPECT_TRUE(click("tab1"));
  ASSERT_FALSE(welfare->pages().empty());
  auto* rebate = dynamic_cast<BXWelfareVC*>(welfare->pages()[0].get());
  ASSERT_NE(rebate, nullptr);
  ASSERT_TRUE(rebate->onFanli);
  // The callback is run directly, without going through the button, and must move the selection
  // from tab 1 to tab 4.
  rebate->onFanli();
  EXPECT_EQ(tabBar->selectedIndex(), 4);
}

TEST_F(BXSuTabBarVCTest, ADismissalAddressedToTheTabBarOnlyClosesWhatItPresents) {
  auto tabBar = open();
  tabBar->dismissViewControllerAnimated(false);
  advance(0.3);
  EXPECT_EQ(root().presentedViewController(), tabBar.get()) << "nothing presented, no logout: ignored";

  auto alert = std::make_shared<UIViewController>();
  // With something presented on the tab bar, the same dismissal takes that screen away and still
  // leaves the tab bar on the root.
  tabBar->presentViewController(alert, false);
  advance(0.3);
  tabBar->dismissViewControllerAnimated(false);
  advance(0.3);
  EXPECT_EQ(tabBar->presentedViewController(), nullptr);
  EXPECT_EQ(root().presentedViewController(), tabBar.get());
  EXPECT_EQ(logouts, 0);
}

TEST_F(BXSuTabBarVCTest, LogoutFromTheHomeRunsTheCallbackOnceAndClosesTheUserCentre) {
  auto tabBar = open();
  EXPECT_TRUE(click("logoutBtn"));
  advance(0.3);
  EXPECT_EQ(logouts, 1);
  // The flag is raised on the logout path, and here the dismissal does take the tab bar off the
  // root, unlike the ignored one in the test above.
  EXPECT_TRUE(tabBar->isShouldDismiss);
  EXPECT_EQ(root().presentedViewController(), nullptr);
}

TEST_F(BXSuTabBarVCTest, BackFromTheHomeClosesTheUserCentreAndShowsTheHelperButton) {
  int shown = 0;
  // The hook is static and captures a local counter by reference, so it has to be cleared before
  // this test returns.
  BXSuHelperButton::setShow([&] { ++shown; });
  open();
  EXPECT_TRUE(click("backBtn"));
  advance(0.3);
  EXPECT_EQ(root().presentedViewController(), nullptr);
  EXPECT_EQ(shown, 1);

  // The second round repeats the same steps with the button switched off, so the counter must stay
  // at 1.
  session().isHideSuspend = true;
  open();
  EXPECT_TRUE(click("backBtn"));
  advance(0.3);
  EXPECT_EQ(shown, 1) << "switched off: stays hidden";
  BXSuHelperButton::setShow(nullptr);
}

TEST_F(BXSuTabBarVCTest, LogoutFromTheUserCentreReachesTheGameAsMinusNine) {
  server().reply("sdkhome/index", {{"a", 1}, {"c", {{"uinfo", {{"user_login", "ann"}}}}}});
  BXScreenRegistry::shared();
  root();
  QZVHelperBtn* button = QZVHelperBtn::shared();
  ASSERT_NE(button, nullptr);
  std::vector<std::pair<std::string, std::string>> failures;
  button->setFailedBlock([&](const std::string& message, const std::string& code) {
    failures.emplace_back(message, code);
  });
  // endDo ends the touch and counts as a tap; the timer is started first so that the check at the
  // end can show that logging out stops it.
  button->startTimer();
  button->endDo();
  advance(0.3);
  // The helper button presents on the top window's root controller, so the user centre is looked
  // up there and not through root().
  UIViewController* top = QZVWindowManager::topWindow()->rootViewController();
  ASSERT_NE(dynamic_cast<BXSuTabBarVC*>(top->presentedViewController()), nullptr) << "a tap opens the user centre";
  EXPECT_TRUE(click("logoutBtn"));
  advance(0.3);
  // Exactly one failure is expected, with the code passed as text.
  EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{{"注销", "-9"}}));
  EXPECT_FALSE(button->isTimerRunning());
  EXPECT_EQ(top->presentedViewController(), nullptr);
  // The button is shared between tests and the block refers to the local vector, so it must not
  // outlive this test.
  button->setFailedBlock(nullptr);
}

} // namespace
} // namespace zelo::test
