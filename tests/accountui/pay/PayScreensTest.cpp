/*
 * Drives the pay centre, the coupon chooser, the web pay page, the status notice and the coin
 * top-up through their buttons, with the server's answers scripted beforehand. The pay callbacks
 * append their outcome to the fixture's reports array, so comparing the whole array proves both
 * what the game was told and that it was told once. Replies have to be set before the step that
 * asks for them; advance() then lets the screens' timers run, and waitUntil() waits for the effect
 * of a reply.
 */
#include "BXBaseNav.h"
#include "BXCouponsVC.h"
#include "BXNewPayVC.h"
#include "BXPayNoticeView.h"
#include "BXScreenRegistry.h"
#include "BXSuPtbVC.h"
#include "BXWebPayVC.h"
#include "JMAppActivation.h"
#include "PayScreensFixture.h"

#include <gtk/gtk.h>

namespace zelo {
namespace {

using test::PayScreens;

// An Enter as the window hands it to the focused widget.
void pressReturn(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free() drops a reference on the event's window, so the event needs one of its own;
  // without it the widget would lose its window.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_Return;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // GTK looks key bindings up by hardware keycode, so a keyval alone would not be enough. The
  // first key that yields Return serves, and the returned array belongs to the caller.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_Return, &keys, &count)) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
  }
  // A hand-made event has no device, and GTK uses the device to find grabs when it dispatches the
  // event.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

TEST_F(PayScreens, PayCentreShowsDiscountCoinsAndOnlyTheServersWays) {
  // A price of 6 at a discount of 0.9 gives 5.4, and the label shows the discount in tenths, 9.0.
  // The reply offers the ways 2, 3 and 4; of the three rows checked below only alipayView may
  // appear.
  ways({{"code", 1}, {"discount", "0.9"}, {"ttb", 120}, {"djq", "3.5"}, {"data", {{{"z", 2}}, {{"z", 3}}, {{"z", 4}}}}});
  ASSERT_TRUE(openPayCentre("6"));
  EXPECT_FALSE(helperShown);
  EXPECT_EQ(text("productNameL"), "Gems");
  EXPECT_EQ(text("realMoneyL"), "5.4元");
  EXPECT_EQ(text("discountL"), "（9.0折）");
  EXPECT_EQ(text("remainPtbL"), "（余额:120平台币）");
  EXPECT_TRUE(visible("alipayView"));
  EXPECT_FALSE(visible("GFAlipayView"));
  EXPECT_FALSE(visible("xinView"));
  // Choosing the coins changes the unit of the price: 5.4 at ten coins each makes 54, which the
  // balance of 120 covers.
  ASSERT_TRUE(click("ptbIconBtn"));
  pump();
  EXPECT_EQ(text("realMoneyL"), "54平台币");
  EXPECT_TRUE(screenshot("BXNewPayVC"));
  account.server().reply("Ttbpaynew/ttbnew", {{"z", 1}, {"c", "扣款成功"}});
  ASSERT_TRUE(click("payBtn"));
  ASSERT_TRUE(waitUntil([this] { return !reports.empty(); }));
  JMJson sent = account.server().lastRequest("Ttbpaynew/ttbnew")["params"];
  // The request carries both amounts in coins, 60 before the discount and 54 after it, while the
  // report to the game keeps the order's own price of 6.
  EXPECT_EQ(sent["p"], "60");
  EXPECT_EQ(sent["b"], "54");
  EXPECT_EQ(reports, JMJson::array({{"ok", "扣款成功", "6"}}));
  advance(0.3);
  EXPECT_TRUE(helperShown) << "closing shows the helper button again";
  EXPECT_FALSE(visible("payBtn"));
}

// The channel's pay call through the facade: coupon, web page, the player's
// return, the poll's confirmation, and the channel's recharge result.
TEST_F(PayScreens, PriceThatIsNoNumberOpensNothing) {
  // "1.2.3" begins like a number, so a parser that stops at the first bad character would take it
  // for 1.2. With null callbacks the refusal can only show in the return value.
  for (const char* price : {"1.2.3", "abc"})
    EXPECT_FALSE(BXNewPayVC::loadToPayVCWithroleid(JMPayOrder{"r1", "s1", price, "", "", ""}, nullptr, nullptr)) << price;
  pump();
  EXPECT_FALSE(visible("payBtn"));
  EXPECT_EQ(requests("pay/getPayWayios"), 0u);
}

// Closing without an order under way reports at once, through the failure callback, with the code
// "1" and the price of the order.
TEST_F(PayScreens, BackButtonClosesAndReportsTheCancellation) {
  ways({{"code", 1}, {"data", {{{"z", 2}}}}});
  ASSERT_TRUE(openPayCentre("6"));
  ASSERT_TRUE(click("BX_nav_back"));
  advance(0.3);
  EXPECT_EQ(reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  EXPECT_FALSE(visible("payBtn"));
}

// A closed pay centre's late order reply answers its own entry, never the
// entry of the pay centre opened after it.
TEST_F(PayScreens, LateReplyOfAClosedPayCentreReportsToItsOwnEntry) {
  ways({{"code", 1}, {"data", {{{"z", 2}}}}});
  // The reply is held back so that the pay centre is already closed when the order is answered.
  account.server().replyLate("H5pay/pay", {{"z", 1}, {"c", account.server().url("/pages/pay")}}, 2);
  ASSERT_TRUE(openPayCentre("6"));
  // The tap sends H5pay/pay only with the web way chosen, so the test waits until the centre has
  // that pay style.
  ASSERT_TRUE(waitUntil([] { return BXNewPayVC::current()->centre().payStyle() == JMPayWays::kAlipayH5; }));
  ASSERT_TRUE(click("payBtn"));
  ASSERT_TRUE(click("BX_nav_back"));
  advance(0.3);
  EXPECT_TRUE(reports.empty()) << "the order under way reports when it answers";
  // The second entry gets its own array; a report that went to the wrong entry would show up here
  // instead of in reports.
  JMJson second = JMJson::array();
  ASSERT_TRUE(BXNewPayVC::loadToPayVCWithroleid(
      JMPayOrder{"r2", "s2", "8", "ext2", "Coins", "80 coins"},
      [&](const std::string& text, const std::string& money) { second.push_back({"ok", text, money}); },
      [&](const std::string& text, const std::string& code, const std::string& money) {
        second.push_back({"failed", text, code, money});
      }));
  advance(0.3);
  ASSERT_TRUE(waitUntil([this] { return !reports.empty(); }));
  // The late reply accepts the order, yet the closed entry hears the cancellation, with its own
  // price of 6 and not the 8 of the second order.
  EXPECT_EQ(reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  EXPECT_TRUE(second.empty()) << second.dump();
  // The late reply must not disturb the screen either: the second centre still shows its own
  // product and its undiscounted price.
  ASSERT_TRUE(waitUntil([this] { return text("productNameL") == "Coins"; }));
  EXPECT_EQ(text("realMoneyL"), "8元");
}

TEST_F(PayScreens, CouponChooserListsAndHandsBackTheChosenCoupon) {
  ways({{"code", 1}, {"data", {{{"z", 4}}, {{"z", 2}}}}});
  // The two coupons give cid, pay_money and gid once as numbers and once as strings, so both forms
  // have to be read. A gid of 0 is shown as a general coupon and 17 as a special one, and "av"
  // decides whether the use button is active.
  account.server().reply("pay/getcoupons",
                         {{"code", 1},
                          {"data",
                           {{{"cid", 12}, {"coupon_name", "满减券"}, {"pay_money", 10}, {"coupon_money", "2"},
                             {"av_time", "2026-12-31"}, {"av", "1"}, {"gid", 0}},
                            {{"cid", "13"}, {"coupon_name", "专属券"}, {"pay_money", "50"}, {"coupon_money", "15"},
                             {"av_time", "2026-12-31"}, {"av", "0"}, {"gid", "17"}}}}});
  ASSERT_TRUE(openPayCentre("10"));
  ASSERT_TRUE(click("couponsBtn"));
  advance(0.3);
  BXNewPayVC& pay = *BXNewPayVC::current();
  auto* coupons = dynamic_cast<BXCouponsVC*>(pay.presentedViewController());
  ASSERT_NE(coupons, nullptr);
  ASSERT_TRUE(waitUntil([&] { return coupons->dataSource().size() == 2; }));
  pump();
  // The chooser asks for coupons with the order's price, here 10.
  EXPECT_EQ(account.server().lastRequest("pay/getcoupons")["params"]["mm"], "10");
  UIView first = coupons->cellAtRow(0);
  UIView second = coupons->cellAtRow(1);
  EXPECT_EQ(gtk_label_get_text(GTK_LABEL(first.viewWithId("showL").widget())), std::string("通用券"));
  EXPECT_EQ(gtk_label_get_text(GTK_LABEL(second.viewWithId("showL").widget())), std::string("专用券"));
  EXPECT_EQ(gtk_label_get_text(GTK_LABEL(first.viewWithId("moneyL").widget())), std::string("满10元可用"));
  EXPECT_FALSE(gtk_widget_is_sensitive(second.viewWithId("btn").widget())) << "a coupon not usable now";
  // The use button is blue, and grey while the coupon cannot be used.
  for (auto [cell, colour] : {std::pair{first, DrawnColour{48, 146, 246}}, std::pair{second, DrawnColour{170, 170, 170}}}) {
    GtkWidget* use = cell.viewWithId("btn").widget();
    // The sampled point, 3 pixels in from the left at half height, lies on the button's background
    // and not on its caption.
    EXPECT_EQ(drawnAt(use, 3, gtk_widget_get_allocated_height(use) / 2), colour);
  }
  EXPECT_TRUE(screenshot("BXCouponsVC"));
  // Using the coupon closes the chooser and hands the coupon to the pay centre, which takes its 2
  // off the price of 10. No discount came with the pay ways, so discountL stays empty.
  gtk_button_clicked(GTK_BUTTON(first.viewWithId("btn").widget()));
  advance(0.3);
  EXPECT_EQ(pay.presentedViewController(), nullptr);
  EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(find("couponsBtn").widget())), std::string("满10减2"));
  EXPECT_EQ(text("realMoneyL"), "8元");
  EXPECT_EQ(text("discountL"), "");
}

TEST_F(PayScreens, WebPaymentIsPendingUntilTheThirdPollConfirmsIt) {
  ASSERT_TRUE(openWebPayPage());
  auto* page = dynamic_cast<BXWebPayVC*>(payNavigation()->topViewController());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !page->webView()->busy(); }, 15000));
  EXPECT_TRUE(screenshot("BXWebPayVC"));
  // The order number is read from the pay request so that the last poll can be compared with it
  // further down.
  std::string order = account.server().lastRequest("H5pay/pay")["params"]["x"];
  JMAppActivation::post(); // the player comes back from the payment
  advance(0.3);
  // The return takes the web page off the navigation and leaves only the pay centre, with the
  // notice over it.
  EXPECT_EQ(payNavigation()->viewControllers().size(), 1u);
  EXPECT_EQ(text("statusL"), "支付中...");
  advance(0); // first poll at once
  ASSERT_TRUE(waitUntil([this] { return requests("Pay/getUserSuccess") == 1; }));
  // The polls come two seconds apart. The confirming reply is set only after the second request
  // has been counted, so the third is the one that brings it.
  advance(2);
  ASSERT_TRUE(waitUntil([this] { return requests("Pay/getUserSuccess") == 2; }));
  pump();
  account.server().reply("Pay/getUserSuccess", {{"z", "1"}});
  advance(2);
  ASSERT_TRUE(waitUntil([this] { return text("statusL") == "支付成功"; }));
  EXPECT_EQ(account.server().lastRequest("Pay/getUserSuccess")["params"]["x"], order);
  // Twenty more seconds would hold about ten further polls; the count staying at 3 shows that the
  // confirmation ends them. The game hears nothing until the player leaves the notice.
  advance(20);
  EXPECT_EQ(requests("Pay/getUserSuccess"), 3u);
  EXPECT_TRUE(reports.empty());
  // The notice sits in the middle of the window, clear of its edges.
  GtkWidget* notice = find("BXPayNoticeView").widget();
  ASSERT_TRUE(notice);
  int noticeX = 0, noticeY = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(notice, toplevel(), 0, 0, &noticeX, &noticeY));
  int noticeWidth = gtk_widget_get_allocated_width(notice), noticeHeight = gtk_widget_get_allocated_height(notice);
  // The tolerance of one pixel allows for odd sizes: a notice 301 wide has its middle at 150.5 and
  // cannot sit exactly on a whole pixel.
  EXPECT_NEAR(noticeX + noticeWidth / 2.0, width() / 2.0, 1);
  EXPECT_NEAR(noticeY + noticeHeight / 2.0, height() / 2.0, 1);
  EXPECT_GT(noticeY, 0);
  EXPECT_TRUE(screenshot("BXPayNoticeView"));
  ASSERT_TRUE(click("goBtn"));
  advance(0.3);
  EXPECT_EQ(reports, JMJson::array({{"ok", "支付成功", "6"}}));
  // The address is the iosWapBoxUrl that the fixture put into the session, and going back to the
  // game opens it once.
  EXPECT_EQ(opened, std::vector<std::string>{"korvanetBox://pay"});
  EXPECT_FALSE(visible("statusL"));
}

TEST_F(PayScreens, NoticeWithoutCallbacksIgnoresItsButtons) {
  BXPayNoticeView notice;
  UIView holder = UIView::create({0, 0, 300, 200});
  rootView().addSubview(holder);
  holder.addSubview(notice.view());
  notice.payStatus = "支付失败";
  // With no goToGameBlock set, neither button has anywhere to hand the result, so the notice stays
  // on its holder.
  notice.doCancel();
  notice.doGo();
  EXPECT_TRUE(notice.view().superview());
  std::vector<std::string> handed;
  notice.payError = JMPayError{"支付失败", 1, JMJson::object()};
  notice.goToGameBlock = [&](const std::optional<JMPayError>& error, const std::string& status) {
    handed.push_back((error ? "error " : "none ") + status);
  };
  // Once the block is set, cancelling passes it the stored error and status and takes the notice
  // off its holder.
  notice.doCancel();
  EXPECT_FALSE(notice.view().superview());
  EXPECT_EQ(handed, std::vector<std::string>{"error 支付失败"});
}

// Back from the pay page, an Enter meant for the page that comes as the
// "支付中..." notice appears is not the notice's; a later Enter leaves the
// notice, and the status poll, going on without the screen, tells the
// game the payment the server confirms afterwards, once.
TEST_F(PayScreens, TheNoticeTakesNoEarlyKeyAndAPaymentConfirmedAfterItIsToldPaid) {
  ASSERT_TRUE(openWebPayPage());
  JMAppActivation::post();
  // Only the pending events are handled here and no time is advanced, so the key below arrives
  // while the notice has just appeared.
  pump();
  ASSERT_EQ(text("statusL"), "支付中...");
  GtkWidget* window = gtk_widget_get_toplevel(find("BXPayNoticeCover").widget());
  ASSERT_TRUE(GTK_IS_WINDOW(window));
  pressReturn(window);
  // A button pressed by a key clicks a quarter of a second later.
  EXPECT_FALSE(waitUntil([this] { return !visible("statusL"); }, 500)) << "the early Enter was the page's";
  // After this half second the notice accepts keys, and the same Enter now closes it.
  advance(0.5);
  pressReturn(window);
  ASSERT_TRUE(waitUntil([this] { return !visible("statusL"); }));
  EXPECT_EQ(reports, JMJson::array()) << "the poll still runs";
  account.server().reply("Pay/getUserSuccess", {{"z", "1"}});
  advance(2);
  ASSERT_TRUE(waitUntil([this] { return !reports.empty(); }));
  // A further minute gives a repeated report time to arrive; the array must still hold the single
  // success.
  advance(60);
  EXPECT_EQ(reports, JMJson::array({{"ok", "支付成功", "6"}}));
}

TEST_F(PayScreens, CoinTopUpShowsTheRefreshedBalance) {
  account.server().reply("Ttbpay/getTTB", {{"z", 1}, {"b", "88"}});
  auto topUp = std::dynamic_pointer_cast<BXSuPtbVC>(BXScreenRegistry::shared().instantiate("BXSuPtbVC", "BXSuPtbVC"));
  ASSERT_TRUE(topUp);
  // The screen first shows the balance handed over here, 5, and replaces it when the server
  // answers with 88.
  topUp->dataDic = {{"money", "5"}, {"avatar", ""}};
  std::string refreshed;
  topUp->doRefreshBlock = [&](const std::string& balance) { refreshed = balance; };
  present(std::make_shared<BXBaseNav>(topUp));
  EXPECT_EQ(text("ptbL"), "5");
  advance(0);
  // The block receives the same balance as the label, so whoever opened the screen can update its
  // own display.
  ASSERT_TRUE(waitUntil([&] { return refreshed == "88"; }));
  pump();
  EXPECT_EQ(text("ptbL"), "88");
  ASSERT_TRUE(click("price13"));
  EXPECT_EQ(topUp->topUp().money(), "100");
  EXPECT_TRUE(screenshot("BXSuPtbVC"));
}

} // namespace
} // namespace zelo
