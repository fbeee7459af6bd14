/*
 * Takes the user centre's home screen through binding a phone number and unbinding it, against
 * scripted server replies. openHome() scripts the home data, presents the tab bar and waits for
 * the phone row to fill; the tests open a panel from that row, press its buttons and compare
 * toasts, sent parameters and the row's new text. A reply has to be scripted before the click that
 * asks for it.
 */
#include "BXSuTabBarVC.h"
#include "BXSuUi.h"
#include "BXSuUserVC.h"
#include "UserCentreStage.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

class BXSuBangViewTest : public UserCentreStage {
protected:
  // The flag travels as ismobile 1 or 0 and so decides which panel mobileRow opens: BXSuBangView
  // when unbound, BXSuJieView when bound. The returned controller belongs to the tab bar, which
  // m_tabBar keeps for the rest of the test.
  BXSuUserVC& openHome(bool bound) {
    server().reply("sdkhome/index",
                   {{"a", 1},
                    {"c", {{"uinfo", {{"user_login", "ann"}, {"ismobile", bound ? 1 : 0}, {"mobile", "13800001111"}}}}}});
    m_tabBar = BXSuTabBarVC::presentFrom(root(), [] {});
    advance(0.3);
    auto* home = dynamic_cast<BXSuUserVC*>(m_tabBar->tab(0)->topViewController());
    EXPECT_TRUE(waitUntil([&] { return text("mobileTitleL") != ""; }));
    return *home;
  }
  // Both panels have a codeBtn, so the title is read inside whichever panel is present.
  std::string codeTitle() { return BXSuUi::text(find("BXSuBangView") ? find("BXSuBangView") : find("BXSuJieView"), "codeBtn"); }
  std::shared_ptr<BXSuTabBarVC> m_tabBar;
};

TEST_F(BXSuBangViewTest, BindingChecksTheFieldsCountsDownAndShowsTheNumberMasked) {
  BXSuUserVC& home = openHome(false);
  EXPECT_TRUE(click("mobileRow"));
  EXPECT_TRUE(visible("coverView"));
  EXPECT_TRUE(visible("BXSuBangView"));
  screenshot("BXSuBangView");

  // Starts the log afresh, so the checks for empty request lists below count from here.
  server().clearLog();
  // Ten digits with a code are refused for the number. Eleven characters without a code are
  // refused for the code, although the last character is a letter.
  type("numF", "1391234567");
  type("codeF", "1234");
  EXPECT_TRUE(click("commitBtn"));
  EXPECT_EQ(toasts().back(), "请输入正确的手机号");
  type("numF", "1391234567a");
  type("codeF", "");
  EXPECT_TRUE(click("commitBtn"));
  EXPECT_EQ(toasts().back(), "请输入验证码");

  server().reply("Sdkhome/yzm", {{"a", 1}});
  type("numF", "139");
  EXPECT_TRUE(click("codeBtn"));
  EXPECT_EQ(toasts().back(), "请输入正确的手机号");
  EXPECT_TRUE(requests("Sdkhome/yzm").empty()) << "no code for a number that is none";
  type("numF", "13912345678");
  EXPECT_TRUE(click("codeBtn"));
  // waitUntil() does not move the manual clock, so the title still says 30 however long the reply
  // took; 29 seconds later it says 1.
  ASSERT_TRUE(waitUntil([&] { return codeTitle() == "剩余30秒"; }));
  // Binding identifies the request by number, with an empty username and type 4; unbinding does
  // the reverse, with an empty sj, the username and type 7.
  EXPECT_EQ(server().lastRequest("Sdkhome/yzm")["params"],
            JMJson({{"sj", "13912345678"}, {"username", ""}, {"type", "4"}}));
  EXPECT_FALSE(click("codeBtn")) << "disabled while counting";
  advance(29);
  EXPECT_EQ(codeTitle(), "剩余1秒");
  advance(1);
  EXPECT_EQ(codeTitle(), "重新获取");
  EXPECT_TRUE(requests("Sdkhome/bdtel").empty()) << "nothing was committed yet";

  GtkWidget* number = find("numF").widget();
  // Focus is put on the number first, so finding it on the code field proves that activate moved
  // it.
  gtk_widget_grab_focus(number);
  g_signal_emit_by_name(number, "activate");
  EXPECT_TRUE(gtk_widget_is_focus(find("codeF").widget())) << "return moves on to the code";

  server().reply("Sdkhome/bdtel", {{"a", 1}});
  type("numF", "13912345678");
  type("codeF", "4321");
  EXPECT_TRUE(click("commitBtn"));
  ASSERT_TRUE(waitUntil([&] { return home.isBang(); }));
  EXPECT_EQ(text("mobileL"), "139****5678");
  EXPECT_EQ(text("mobileTitleL"), "更换手机号");
  EXPECT_EQ(toasts().back(), "绑定成功");
  EXPECT_FALSE(visible("coverView"));
  EXPECT_EQ(server().lastRequest("Sdkhome/bdtel")["params"]["tel"], "13912345678");
  // An empty superview means the panel was taken off its parent, though the controller still holds
  // it.
  EXPECT_EQ(home.bangView().view().superview(), UIView()) << "the panel closed itself";
}

TEST_F(BXSuBangViewTest, ABadUnbindKeepsThePanelOpenAndAGoodOneClearsTheBinding) {
  BXSuUserVC& home = openHome(true);
  EXPECT_EQ(text("mobileL"), "138****1111");
  EXPECT_TRUE(click("mobileRow"));
  EXPECT_TRUE(visible("BXSuJieView"));
  EXPECT_TRUE(click("commitBtn"));
  EXPECT_EQ(toasts().back(), "请输入验证码");

  server().reply("Sdkhome/yzm", {{"a", 0}, {"b", "发送太频繁"}});
  EXPECT_TRUE(click("codeBtn"));
  ASSERT_TRUE(waitUntil([&] { return !toasts().empty() && toasts().back() == "发送太频繁"; }));
  EXPECT_EQ(server().lastRequest("Sdkhome/yzm")["params"], JMJson({{"sj", ""}, {"username", "ann"}, {"type", "7"}}));
  // A refused request shows the server's b text and leaves the button's first title, so no
  // countdown began.
  EXPECT_EQ(codeTitle(), "获取验证码");

  server().reply("Sdkhome/jiebang", {{"a", 0}, {"b", "验证码错误"}});
  type("codeF", "99");
  EXPECT_TRUE(click("commitBtn"));
  ASSERT_TRUE(waitUntil([&] { return toasts().back() == "验证码错误"; }));
  EXPECT_TRUE(visible("BXSuJieView"));
  EXPECT_TRUE(home.isBang());

  // The code field still holds 99; only the scripted reply differs, so the same panel can simply
  // be committed again.
  server().reply("Sdkhome/jiebang", {{"a", 1}});
  EXPECT_TRUE(click("commitBtn"));
  ASSERT_TRUE(waitUntil([&] { return !home.isBang(); }));
  EXPECT_EQ(toasts().back(), "解绑成功");
  EXPECT_EQ(text("mobileL"), "去绑定");
  EXPECT_FALSE(visible("coverView"));
}

} // namespace
} // namespace zelo::test
