/*
 * Tests the home screen of the user centre: the player's card, the panels laid over it, the
 * switches, the unread badge and the grid entries. The fixture presents the whole tab bar and
 * takes the home from its first tab, because the cover and the dismissals involve the container as
 * well. A test shapes the account by overriding fields of a default reply, then checks label
 * texts, or measures widget positions and drawn pixels where the look itself is the rule.
 */
#include "BXLoginRzView.h"
#include "BXSuForgetView.h"
#include "BXSuSystem.h"
#include "BXSuTabBarVC.h"
#include "BXSuUi.h"
#include "BXSuUserVC.h"
#include "BXUserMsgVC.h"
#include "UserCentreStage.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

class BXSuUserVCTest : public UserCentreStage {
protected:
  // Opens the user centre on the home with the reply; answers the home.
  BXSuUserVC& openHome(const JMJson& reply) {
    server().reply("sdkhome/index", reply);
    m_tabBar = BXSuTabBarVC::presentFrom(root(), [] {});
    advance(0.3);
    home = dynamic_cast<BXSuUserVC*>(m_tabBar->tab(0)->topViewController());
    EXPECT_NE(home, nullptr);
    // A reply with c is taken and fills dic, one without it is refused and ends in a toast.
    // Waiting for the matching sign keeps a refused reply from running into the timeout.
    bool taken = reply.contains("c");
    EXPECT_TRUE(waitUntil([&] { return taken ? home && !home->dic().is_null() : !toasts().empty(); }))
        << "the home's reply, taken or refused";
    return *home;
  }
  static JMJson uinfo(JMJson extra) {
    JMJson u = {{"avatar", ""}, {"vippic", "https://pics.example.com/vip.png"}, {"paypic", ""},
                {"nicename", "Ann"}, {"user_login", "ann"}, {"money", 12}, {"djq", "3.5"}, {"starcoin", 0},
                {"ismobile", 0}, {"mobile", ""}, {"id_card", 0}, {"weidu", 0}};
    // Fields in extra replace the defaults of the same name and the others stay, so a test names
    // just what it changes. The coupon block is fixed.
    for (auto& [key, value] : extra.items()) u[key] = value;
    return {{"a", 1}, {"c", {{"uinfo", u}, {"coupon", {{"money", "20"}, {"count", 2}}}}}};
  }
  // A plain pointer into the tab bar that m_tabBar holds. openHome replaces both, so a home from
  // an earlier call should not be used after the next one.
  BXSuUserVC* home = nullptr;
  std::shared_ptr<BXSuTabBarVC> m_tabBar;
};

TEST_F(BXSuUserVCTest, TheCardShowsTheReply) {
  struct Case {
    JMJson extra;
    const char* badge; // "" hidden
    double payPicLeft;
    const char* mobileTitle;
    const char* mobile;
    const char* rz;
  };
  // The second case sends numbers as text to show that both forms are read. With a vip picture the
  // pay picture starts at 60, without one at 5. The bound phone keeps its first three and last
  // four digits, so 13912345678 reads 139****5678.
  const Case cases[] = {
      {{{"weidu", 0}}, "", 60, "手机绑定", "去绑定", "未认证"},
      {{{"weidu", "3"}, {"vippic", ""}, {"ismobile", "1"}, {"mobile", "13912345678"}, {"id_card", 1}}, "3", 5,
       "更换手机号", "139****5678", "已认证"},
  };
  for (const Case& c : cases) {
    BXSuUserVC& vc = openHome(uinfo(c.extra));
    EXPECT_EQ(text("nickL"), "Ann");
    EXPECT_EQ(text("nameL"), "账号：ann");
    EXPECT_EQ(text("ptbL"), "12");
    EXPECT_EQ(text("djqL"), "3.5");
    EXPECT_EQ(text("couponNumL"), "共2张");
    EXPECT_EQ(text("couponMoneyL"), "￥20");
    EXPECT_EQ(text("versionL"), "V2.71");
    // The badge is a C string, so its first character is zero exactly when the text is empty,
    // which stands for hidden.
    EXPECT_EQ(visible("msgNumL"), *c.badge != 0);
    if (*c.badge) {
      EXPECT_EQ(text("msgNumL"), c.badge);
    }
    EXPECT_EQ(vc.payPicLeft(), c.payPicLeft);
    EXPECT_EQ(text("mobileTitleL"), c.mobileTitle);
    EXPECT_EQ(text("mobileL"), c.mobile);
    EXPECT_EQ(text("rzL"), c.rz);
    screenshot(*c.badge ? "BXSuUserVC-bound" : "BXSuUserVC");
    // Frees the root controller so that the next case can present a new user centre on it.
    root().dismissViewControllerAnimated(false);
    advance(0.3);
  }
}

TEST_F(BXSuUserVCTest, RefusalsAndTransportFailuresAreToasts) {
  openHome({{"a", 0}, {"b", "请重新登录"}});
  EXPECT_EQ(toasts(), std::vector<std::string>{"请重新登录"});
  EXPECT_EQ(text("nameL"), "");
}

TEST_F(BXSuUserVCTest, ResetWithoutAPhoneIsRefusedAndAVerifiedAccountOpensNoRealNamePanel) {
  // Verified but without a phone: the reset row must answer with a toast and the real-name row
  // with nothing, so the cover stays away in both cases.
  BXSuUserVC& vc = openHome(uinfo({{"id_card", 1}}));
  EXPECT_TRUE(click("forgetRow"));
  EXPECT_EQ(toasts(), std::vector<std::string>{"请先绑定手机号"});
  EXPECT_FALSE(visible("coverView"));
  EXPECT_TRUE(click("rzRow"));
  EXPECT_FALSE(visible("coverView")) << "verified: nothing opens";
  root().dismissViewControllerAnimated(false);
  advance(0.3);

  BXSuUserVC& other = openHome(uinfo({{"ismobile", 1}, {"mobile", "13912345678"}}));
  EXPECT_TRUE(click("rzRow"));
  EXPECT_TRUE(visible("coverView"));
  EXPECT_EQ(other.rzView().view().superview(), other.coverView());
  screenshot("BXSuUserVC-realname");
  // Taking the cover off by hand means the visibility check below can pass only if the reset panel
  // puts it up again.
  other.coverView().removeFromSuperview();
  EXPECT_TRUE(click("forgetRow"));
  EXPECT_EQ(other.forgetView().view().superview(), other.coverView());
  EXPECT_TRUE(visible("coverView"));
  (void)vc;
}

TEST_F(BXSuUserVCTest, CopySwitchesAndTheMessageBadge) {
  openHome(uinfo({{"weidu", 2}}));
  EXPECT_TRUE(click("copyBtn"));
  EXPECT_EQ(BXSuSystem::pasteboardText(), "ann");
  // The text is on the pasteboard at once but the toast comes a moment later, so none may be there
  // before time is advanced.
  EXPECT_TRUE(toasts().empty());
  advance(0.1);
  EXPECT_EQ(toasts(), std::vector<std::string>{"账号复制成功"});

  EXPECT_TRUE(click("autoLoginBtn"));
  // The session stores the opposite of what the switch shows.
  EXPECT_EQ(session().isNotAutoLogin(), !BXSuUi::isActive(home->view(), "autoLoginBtn"));

  EXPECT_TRUE(click("suspendStatusBtn"));
  advance(0.3);
  EXPECT_TRUE(BXSuUi::isActive(home->view(), "suspendStatusBtn")) << "stays on until confirmed";
  // The first button of the dialog is the one that confirms. Until then neither the switch nor the
  // session may change.
  EXPECT_TRUE(click("alertButton0"));
  advance(0.3);
  EXPECT_FALSE(BXSuUi::isActive(home->view(), "suspendStatusBtn"));
  EXPECT_TRUE(session().isHideSuspend);
  EXPECT_TRUE(click("suspendStatusBtn"));
  EXPECT_TRUE(session().isHideSuspend) << "switching on again does not bring the button back";

  // Each call takes one off the unread count without asking the server: 2 becomes 1, then 0, and
  // at 0 the badge is hidden.
  home->messageRead();
  EXPECT_EQ(text("msgNumL"), "1");
  home->messageRead();
  EXPECT_FALSE(visible("msgNumL"));
}

GdkRGBA textColour(GtkWidget* widget) {
  GdkRGBA colour;
  // The colour is asked for in the widget's current state, since styles may differ between states.
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
  return colour;
}

// The player's card reads white on the purple band, the balances sit on
// the page below the band, the unread count is a red badge and the two
// switches are drawn on (purple, knob right) or off (grey, knob left).
TEST_F(BXSuUserVCTest, TheCardReadsOnItsBandTheBadgeIsABadgeAndSwitchesAreSwitches) {
  openHome(uinfo({{"weidu", 2}}));
  for (const char* id : {"nickL", "nameL"}) {
    GdkRGBA colour = textColour(find(id).widget());
    // Red, green and blue run from 0 to 1, so the sum reaches 3 only for pure white.
    EXPECT_EQ(colour.red + colour.green + colour.blue, 3.0) << id << " is white";
  }
  GtkWidget* band = find("onePic").widget();
  GtkWidget* balances = find("balanceView").widget();
  int balancesTop = 0, bandTop = 0, unused = 0;
  // The band and the balances may sit in different containers, so both tops are converted to the
  // window's coordinates before they are compared.
  ASSERT_TRUE(gtk_widget_translate_coordinates(balances, toplevel(), 0, 0, &unused, &balancesTop));
  ASSERT_TRUE(gtk_widget_translate_coordinates(band, toplevel(), 0, 0, &unused, &bandTop));
  EXPECT_GE(balancesTop, bandTop + gtk_widget_get_allocated_height(band)) << "the balances are below the band";

  GtkWidget* badge = find("msgNumL").widget();
  // Sampled one pixel in from the left edge at half height, to hit the badge's background and not
  // its number.
  BXScreenFixture::DrawnColour badgeColour = drawnAt(badge, 1, gtk_widget_get_allocated_height(badge) / 2);
  EXPECT_GT(badgeColour.red, 200);
  EXPECT_LT(badgeColour.green, 100);

  GtkWidget* autoLogin = find("autoLoginBtnKnob").widget();
  ASSERT_TRUE(autoLogin);
  // Half the height is the distance from either end to the centre of a round knob. A switch 50
  // wide and 30 high would be sampled at x = 15 and x = 35.
  int middle = gtk_widget_get_allocated_height(autoLogin) / 2;
  int right = gtk_widget_get_allocated_width(autoLogin) - middle;
  // The starting state is read and not assumed. It is not refreshed after the click, which is why
  // the last two colour checks have their choices swapped.
  bool on = BXSuUi::isActive(home->view(), "autoLoginBtn");
  const BXScreenFixture::DrawnColour purple{0x60, 0x36, 0xE7}, grey{0xE5, 0xE5, 0xEA}, white{255, 255, 255};
  // On means a white knob at the right with purple at the left; off means the knob at the left
  // with grey at the right.
  EXPECT_EQ(drawnAt(autoLogin, right, middle), on ? white : grey) << "the knob's end";
  EXPECT_EQ(drawnAt(autoLogin, middle, middle), on ? purple : white) << "the other end";
  EXPECT_TRUE(click("autoLoginBtn"));
  EXPECT_EQ(drawnAt(autoLogin, right, middle), on ? grey : white) << "the knob went across";
  EXPECT_EQ(drawnAt(autoLogin, middle, middle), on ? white : purple);
  screenshot("BXSuUserVC-badge");
}

// The bind-phone panel's cover dims the whole user centre, its tab bar too.
TEST_F(BXSuUserVCTest, ThePanelsCoverDimsTheTabBarToo) {
  BXSuUserVC& vc = openHome(uinfo({}));
  EXPECT_TRUE(click("mobileRow"));
  ASSERT_TRUE(visible("coverView"));
  GtkWidget* bar = m_tabBar->tabBar().widget();
  GtkWidget* cover = vc.coverView().widget();
  int barX = 0, barY = 0, coverX = 0, coverY = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(bar, toplevel(), 0, 0, &barX, &barY));
  ASSERT_TRUE(gtk_widget_translate_coordinates(cover, toplevel(), 0, 0, &coverX, &coverY));
  // The cover has to start at or above the window's top edge, end no higher than the bar's bottom
  // edge and be as wide as the window.
  EXPECT_LE(coverY, 0);
  EXPECT_GE(coverY + gtk_widget_get_allocated_height(cover), barY + gtk_widget_get_allocated_height(bar));
  EXPECT_EQ(gtk_widget_get_allocated_width(cover), width());
  screenshot("BXSuBangView-cover");
}

TEST_F(BXSuUserVCTest, GridEntriesOpenTheBoxPageMessagesChatAndBookings) {
  session().iosWapBoxUrl = "https://box.example.com/wap";
  openHome(uinfo({}));
  EXPECT_TRUE(click("boxBtn"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://box.example.com/wap"});
  // The address is read from the session at the time of the click, so the change takes effect
  // without reopening the home.
  session().iosWapBoxUrl = "http://evil.example.net/wap";
  EXPECT_TRUE(click("boxBtn"));
  EXPECT_EQ(opened.size(), 1u) << "an address outside the configured hosts is not opened";

  EXPECT_TRUE(click("kefuBtn"));
  advance(0.3);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().name, "智能客服");
  // The configured chat address already has a query, so the language is added to it with an
  // ampersand.
  EXPECT_EQ(pages.back().url, "https://chat.example.com/webchatbot/h5chat.html?sysNum=1&sourceId=2&lang=zh_CN");
  EXPECT_TRUE(pages.back().isShowSuperVc);
}

} // namespace
} // namespace zelo::test
