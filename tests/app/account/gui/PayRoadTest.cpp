// The channel's pay call and the payment provider's package as the program
// wires them to the pay screens on the test stage.
#include "BXCouponsVC.h"
#include "BXPayPlug.h"
#include "BexoraSDK.h"
#include "JMAppActivation.h"
#include "JMAppPayStandIn.h"
#include "JMNotificationCenter.h"
#include "JMPayAppPackage.h"
#include "JMPayAppStandIn.h"
#include "PayScreensFixture.h"
#include "PivraChannel.h"
#include "QZVHelperBtn.h"

#include <gtk/gtk.h>

namespace zelo {
namespace {

using test::PayScreens;
// The stand-in of the payment provider's app with the pay hand-over, its
// answers on the screens' main queue.
using PayAppStandIn = test::PayScreens;

TEST_F(PayScreens, FacadePayEntryWalksThroughCouponWebPageAndPoll) {
  JMNotificationCenter center;
  BexoraSDK sdk{BexoraContext{account.platform(), [&center](const std::string& name) { center.post(name); },
                              account.dir().path()}};
  PivraChannel plugin{sdk, center, account.dir().path()};
  std::vector<JMJson> results;
  center.addObserver(IChannelPlugin::kRechargeResult, [&](const JMJson& info) { results.push_back(info); });
  ways({{"code", 1}, {"discount", "0.9"}, {"data", {{{"z", 2}}}}});
  account.server().reply("pay/getcoupons", {{"code", 1},
                                            {"data",
                                             {{{"cid", 5}, {"coupon_name", "满减券"}, {"pay_money", 10},
                                               {"coupon_money", 2}, {"av_time", "2026-12-31"}, {"av", "1"}}}}});
  account.server().reply("H5pay/pay", {{"z", 1}, {"c", account.server().url("/pages/pay")}});
  PivraProductInfo product;
  product.productName = "Gems";
  product.productDesc = "100 gems";
  product.amount = "10";
  PivraRoleInfo role;
  role.gameRoleID = "r1";
  role.serverId = "s1";
  plugin.buyOrderId("agg-1", product, role);
  advance(0.3);
  ASSERT_TRUE(waitUntil([this] { return text("realMoneyL") == "9元"; })) << text("realMoneyL");

  ASSERT_TRUE(click("couponsBtn"));
  advance(0.3);
  auto* coupons = dynamic_cast<BXCouponsVC*>(BXNewPayVC::current()->presentedViewController());
  ASSERT_NE(coupons, nullptr);
  ASSERT_TRUE(waitUntil([&] { return coupons->dataSource().size() == 1; }));
  pump();
  gtk_button_clicked(GTK_BUTTON(coupons->cellAtRow(0).viewWithId("btn").widget()));
  advance(0.3);
  EXPECT_EQ(text("realMoneyL"), "7.2元");

  ASSERT_TRUE(click("payBtn"));
  ASSERT_TRUE(waitUntil([this] { return payNavigation() && payNavigation()->viewControllers().size() == 2; }));
  advance(0.3);
  JMJson order = account.server().lastRequest("H5pay/pay")["params"];
  EXPECT_EQ(order["b"], "7.2");
  EXPECT_EQ(order["cid"], "5");
  EXPECT_EQ(order["xx"], "0.90");
  // The game's order reaches the server under the keys it always had.
  for (auto [key, value] : {std::pair{"p", "10.00"}, {"d", "r1"}, {"e", "s1"}, {"l", "Gems"}, {"y", "100 gems"},
                            {"n", "agg-1"}})
    EXPECT_EQ(order[key], value) << key;
  JMAppActivation::post();
  advance(0.3);
  EXPECT_EQ(text("statusL"), "支付中...");
  for (size_t sent = 1; sent <= 2; ++sent) {
    advance(sent == 1 ? 0 : 2);
    ASSERT_TRUE(waitUntil([&] { return requests("Pay/getUserSuccess") == sent; }));
    pump();
  }
  EXPECT_TRUE(results.empty()) << "nothing is reported while the payment is pending";
  account.server().reply("Pay/getUserSuccess", {{"z", "1"}});
  advance(2);
  ASSERT_TRUE(waitUntil([this] { return text("statusL") == "支付成功"; }));
  ASSERT_TRUE(click("cancelBtn"));
  advance(0.3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["error"], 0) << results[0].dump();
  EXPECT_EQ(results[0]["orderId"], "agg-1");
}

// One pay centre per game: a second order while one is open is refused
// and told once (a double tap on the game's button), the open one goes on;
// a logout closes it with the coupon chooser it shows, its order told
// cancelled once, sends nothing for the empty account, and leaves the
// helper button hidden.
TEST_F(PayScreens, OnePayCentreAtATimeAndALogoutClosesIt) {
  BexoraSDK sdk{BexoraContext{account.platform(), nullptr, account.dir().path()}};
  ways({{"code", 1}, {"discount", "0.9"}, {"ttb", 120}, {"data", {{{"z", 3}}}}});
  JMJson told = JMJson::array();
  auto order = [&](const std::string& role) {
    sdk.loadToPayVCWithroleid(
        JMPayOrder{role, "s1", "6", "ext", "Gems", "60 gems"},
        [&told, role](const std::string& text, const std::string&) { told.push_back({role, "ok", text}); },
        [&told, role](const std::string& text, long long code, const std::string&) {
          told.push_back({role, "failed", text, code});
        });
  };
  order("r1");
  order("r2");
  advance(0.3);
  ASSERT_TRUE(waitUntil([this] { return text("realMoneyL") == "54平台币"; }));
  EXPECT_EQ(told, JMJson::array({{"r2", "failed", BXNewPayVC::kBusy, 3}}));
  EXPECT_EQ(requests("pay/getPayWayios"), 1u) << "one pay centre asked for its ways";
  ASSERT_TRUE(click("couponsBtn"));
  advance(0.3);
  ASSERT_TRUE(visible("couponsView"));
  QZVHelperBtn::show();
  sdk.LoginOut();
  advance(0.3);
  pump();
  EXPECT_EQ(told, JMJson::array({{"r2", "failed", BXNewPayVC::kBusy, 3}, {"r1", "failed", "取消充值", 1}}));
  EXPECT_FALSE(BXNewPayVC::isOpen());
  EXPECT_FALSE(visible("payBtn"));
  EXPECT_FALSE(visible("couponsView")) << "the coupon chooser went with its pay centre";
  ASSERT_TRUE(QZVHelperBtn::shared());
  EXPECT_FALSE(gtk_widget_is_visible(QZVHelperBtn::shared()->button().widget())) << "no helper button after a logout";
  order("r3");
  advance(0.3);
  EXPECT_EQ(told.back(), JMJson({"r3", "failed", "未登录", 3}));
  EXPECT_EQ(requests("Ttbpaynew/ttbnew"), 0u);
  QZVHelperBtn::discard();
}

// The notice of an order the server confirmed, or needed no payment for,
// waits for its button; a logout closes it instead (the game's server
// kicked the player): the order is told paid, once, as its button would.
TEST_F(PayScreens, ALogoutClosingTheNoticeOfAPaidOrderTellsItPaid) {
  BexoraSDK sdk{BexoraContext{account.platform(), nullptr, account.dir().path()}};
  for (bool free : {true, false}) {
    SCOPED_TRACE(free ? "free" : "confirmed");
    reports = JMJson::array();
    account.session().setUserName("ann");
    if (free) {
      ways({{"code", 1}, {"data", {{{"z", 2}}}}});
      account.server().reply("H5pay/pay", {{"z", 11}});
      ASSERT_TRUE(openPayCentre("6"));
      ASSERT_TRUE(click("payBtn"));
    } else {
      account.server().reply("Pay/getUserSuccess", {{"z", "1"}});
      ASSERT_TRUE(openWebPayPage());
      JMAppActivation::post();
    }
    advance(0.3);
    ASSERT_TRUE(waitUntil([this] { pump(); return text("statusL") == "支付成功"; }));
    EXPECT_EQ(reports, JMJson::array()) << "the notice waits for its button";
    sdk.LoginOut();
    advance(0.3);
    pump();
    EXPECT_FALSE(BXNewPayVC::isOpen());
    EXPECT_EQ(reports, JMJson::array({{"ok", "支付成功", "6"}}));
    account.server().reply("Pay/getUserSuccess", JMJson::object());
  }
}

// A logout while the web pay page of the order is on top closes the page
// and its pay centre together: no pay screen is left over the game, the
// order is told cancelled once, and nothing more is asked for it.
TEST_F(PayScreens, ALogoutWithTheWebPayPageOnTopLeavesNoPayScreen) {
  BexoraSDK sdk{BexoraContext{account.platform(), nullptr, account.dir().path()}};
  ASSERT_TRUE(openWebPayPage());
  account.server().clearLog();
  sdk.LoginOut();
  advance(0.3);
  pump();
  EXPECT_FALSE(BXNewPayVC::isOpen());
  EXPECT_FALSE(visible("payBtn")) << "the pay centre went with its web pay page";
  EXPECT_EQ(reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  advance(10);
  EXPECT_EQ(reports.size(), 1u);
  for (const JMJson& entry : account.server().log())
    EXPECT_EQ(entry["path"], "/sdkapicoupon2/login/logout") << "nothing is asked for the order after the logout";
}

TEST_F(PayScreens, AppPaymentGoesThroughTheStandInAndItsReturnAddress) {
  ways({{"code", 1}, {"data", {{{"z", 5}}}}});
  account.server().reply("Alipayapp/apppayios", {{"z", 1}, {"c", "signed-order"}});
  // The application's open-address entry, as the facade handles a payment
  // app's return.
  JMPayAppPackage::install([](const std::string& url) {
    JMAppPayStandIn::processOrderWithPaymentResult(
        url, [](const JMJson& result) { BXPayPlug::sharedInstance().setAlipayResultDic(result); });
  });
  JMPayAppStandIn::shared().clearOrders();
  JMPayAppStandIn::shared().setScriptedStatus("6001");
  ASSERT_TRUE(openPayCentre("6"));
  ASSERT_TRUE(click("payBtn"));
  ASSERT_TRUE(waitUntil([] { return !JMPayAppStandIn::shared().orders().empty(); }));
  advance(0);
  pump();
  EXPECT_EQ(JMPayAppStandIn::shared().orders().back(), "signed-order");
  EXPECT_EQ(text("statusL"), "取消充值");
  ASSERT_TRUE(click("cancelBtn"));
  advance(0.3);
  EXPECT_EQ(reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  JMPayAppStandIn::shared().setScriptedStatus(std::nullopt);
}

TEST_F(PayAppStandIn, AnswersThroughTheReturnAddressAndTheResultIsMapped) {
  JMPayAppStandIn& app = JMPayAppStandIn::shared();
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  std::vector<std::string> opened;
  // The application's open-address entry: a safepay address goes to the
  // package and its result to the plug.
  app.setOpener([&](const std::string& url) {
    opened.push_back(url);
    JMAppPayStandIn::processOrderWithPaymentResult(url, [&](const JMJson& result) { plug.setAlipayResultDic(result); });
  });
  app.setPost([&](std::function<void()> task) { account.mainQueue().post(task); });
  plug.setPackage([&](const std::string& order, const std::string& scheme, auto completion) {
    app.payOrder(order, scheme, completion);
  });
  struct Case {
    const char* status;
    const char* text;
    long long code;
  };
  for (const Case& c : {Case{"9000", "充值成功", -1}, Case{"6001", "取消充值", 6001}, Case{"4000", "充值失败", 4000}}) {
    app.setScriptedStatus(c.status);
    plug.payWay = BXPayPlug::kAlipayApp;
    plug.alipayInfo.signStr = std::string("order-") + c.status;
    std::string text;
    std::optional<JMPayError> error;
    bool done = false;
    plug.doPay([&](unsigned, const std::string& t, const std::optional<JMPayError>& e) {
      text = t;
      error = e;
      done = true;
    }, "1001");
    EXPECT_FALSE(done) << "the app answers later, through the return address";
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(error ? error->code : -1, c.code);
    if (error) {
      EXPECT_EQ(error->userInfo["ErrorInfo"], JMPayAppStandIn::memoOf(c.status));
    }
    EXPECT_EQ(app.orders().back(), std::string("order-") + c.status);
  }
  EXPECT_EQ(opened[0].rfind("BexoraAliPayScheme1001://safepay/?resultStatus=9000", 0), 0u) << opened[0];
  app.setScriptedStatus(std::nullopt);
  app.setOpener(nullptr);
  app.setPost(nullptr);
  plug.setPackage(nullptr);
}

} // namespace
} // namespace zelo
