#include "AccountHarness.h"
#include "JMPayCentre.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// The screen as the pay centre's logic sees it: a record of what it was told.
struct RecordingView : IPayCentreView {
  std::vector<std::string> toasts;
  std::string pushedUrl;
  bool pushedGF = false;
  int pushes = 0;
  int pops = 0;
  bool noticeShown = false;
  bool closed = false;
  bool payEnabled = true;
  std::string opened;
  void payCentreChanged() override {}
  void showProgress(bool) override {}
  void showToast(const std::string& text) override { toasts.push_back(text); }
  void setPayEnabled(bool enabled) override { payEnabled = enabled; }
  void pushWebPay(const std::string& url, bool isGF, const std::string&) override {
    pushedUrl = url;
    pushedGF = isGF;
    ++pushes;
  }
  void popWebPay() override { ++pops; }
  void showNotice() override { noticeShown = true; }
  void hideNotice() override { noticeShown = false; }
  void presentCoupons(const std::string&) override {}
  void close() override { closed = true; }
  void openAddress(const std::string& url) override { opened = url; }
  void setHelperButtonShown(bool) override {}
};

// A repeating timer stepped by hand.
struct StepClock {
  std::function<void()> tick;
  JMPayStatusPoll::Repeat repeat() {
    return [this](unsigned, std::function<void()> t) {
      tick = std::move(t);
      return std::function<void()>([this] { tick = nullptr; });
    };
  }
};

struct CentreRig {
  AccountHarness harness;
  StepClock clock;
  RecordingView view;
  JMJson reports = JMJson::array();
  std::shared_ptr<JMPayCentre> centre;

  static JMJson usualWays() { return {{"code", 1}, {"discount", "0.9"}, {"data", {{{"z", 2}}, {{"z", 3}}}}}; }
  explicit CentreRig(const std::string& price = "6", JMJson ways = usualWays())
      : CentreRig(price, [&ways](test::FakeAccountServer& server) { server.reply("pay/getPayWayios", ways); }) {}
  CentreRig(const std::string& price, const std::function<void(test::FakeAccountServer&)>& scriptWays,
            bool reachable = true)
      : harness(reachable) {
    harness.session().setUserName("ann");
    scriptWays(harness.server());
    JMPayOrderContext context(
        JMPayOrder{"r1", "s1", price, "ext", "Gems", "60 gems"},
        [this](const std::string& text, const std::string& money) { reports.push_back({"ok", text, money}); },
        [this](const std::string& text, const std::string& code, const std::string& money) {
          reports.push_back({"failed", text, code, money});
        });
    centre = std::make_shared<JMPayCentre>(JMPayCentre::Services{harness.platform().pay(), harness.platform().encoded(),
                                                                 harness.session(), BXPayPlug::sharedInstance(),
                                                                 clock.repeat(), [] { return std::string("ON-9"); }},
                                           std::move(context));
    centre->attach(&view);
    centre->load();
    if (reachable) settle("pay/getPayWayios");
    else answer();
  }
  // Drains until a request for path was answered and every reply applied.
  void settle(const std::string& path) {
    ASSERT_TRUE(harness.settle()) << path;
    ASSERT_FALSE(harness.server().lastRequest(path).is_null()) << path;
  }
  void answer() { ASSERT_TRUE(harness.settle()); }
};

TEST(JMPayCentre, AmountsFollowDiscountWayAndCoupon) {
  CentreRig rig;
  JMPayCentre& centre = *rig.centre;
  EXPECT_EQ(centre.selectedStyle(), 2u);
  EXPECT_EQ(centre.realMoneyText(), "5.4元");
  EXPECT_EQ(centre.discountText(), "（9.0折）");
  EXPECT_EQ(centre.moneyText(), "6元");
  EXPECT_FALSE(centre.rowShown(JMPayWays::kAlipayApp));
  centre.setPayStyle(JMPayWays::kPtb);
  EXPECT_EQ(centre.realMoneyText(), "54平台币");
  centre.chooseCoupon(12, "5", "2");
  EXPECT_EQ(centre.couponsTitle(), "满5减2");
  EXPECT_EQ(rig.centre->context().couponMoney, "4");
  EXPECT_EQ(rig.centre->context().realMoney, "3.6");
  centre.setPayStyle(JMPayWays::kDjq);
  EXPECT_EQ(centre.realMoneyText(), "4元");
  EXPECT_EQ(centre.discountText(), "");
  centre.setPayStyle(JMPayWays::kAlipayH5);
  EXPECT_EQ(centre.realMoneyText(), "3.6元");
  centre.chooseCoupon("c2", "5", "15");
  EXPECT_EQ(rig.centre->context().couponMoney, "0");
  EXPECT_EQ(rig.centre->context().realMoney, "0");
}

// Without the ways reply the discount is unknown: no price is offered, 立即支付
// places no order but asks for the ways again, and the order placed after
// they came is for the discounted price then shown.
TEST(JMPayCentre, AFailedWaysReplyPlacesNoOrderUntilTheWaysCame) {
  struct Case {
    const char* what;
    std::function<void(test::FakeAccountServer&)> script;
    const char* toast;
  };
  const Case cases[] = {
      {"reply that is no JSON", [](auto& server) { server.replyRaw("pay/getPayWayios", "garbage{{{"); }, "服务器错误"},
      {"refusal with a message", [](auto& server) { server.reply("pay/getPayWayios", {{"code", 0}, {"msg", "维护中"}}); },
       "维护中"},
      {"refusal without one", [](auto& server) { server.reply("pay/getPayWayios", {{"code", 0}}); }, "服务器错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreRig rig("6", c.script);
    EXPECT_EQ(rig.view.toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(rig.centre->discountText(), "");
    rig.centre->setPayStyle(JMPayWays::kAlipayH5);
    rig.harness.server().reply("pay/getPayWayios", CentreRig::usualWays());
    rig.harness.server().clearLog();
    rig.centre->doPay();
    rig.settle("pay/getPayWayios");
    EXPECT_TRUE(rig.harness.server().lastRequest("H5pay/pay").is_null());
    EXPECT_EQ(rig.view.toasts.back(), JMPayCentre::kWaysMissing);
    EXPECT_EQ(rig.centre->realMoneyText(), "5.4元");
    EXPECT_EQ(rig.centre->discountText(), "（9.0折）");
    rig.harness.server().reply("H5pay/pay", {{"z", 1}, {"c", "http://127.0.0.1/pages/pay"}});
    rig.centre->doPay();
    rig.settle("H5pay/pay");
    EXPECT_EQ(rig.harness.server().lastRequest("H5pay/pay")["params"]["b"], "5.4");
    EXPECT_EQ(rig.harness.server().lastRequest("H5pay/pay")["params"]["xx"], "0.90");
  }
  CentreRig down("6", [](auto&) {}, false);
  EXPECT_EQ(down.view.toasts, std::vector<std::string>{"服务器错误"});
  down.centre->setPayStyle(JMPayWays::kAlipayH5);
  down.centre->doPay();
  down.answer();
  EXPECT_EQ(down.view.pushes, 0);
  EXPECT_TRUE(down.view.payEnabled);
  EXPECT_EQ(down.reports, JMJson::array());
}

TEST(JMPayCentre, SmallPricesCostAtLeastOneCoin) {
  CentreRig rig("0.05", {{"code", 1}, {"data", {{{"z", 3}}}}});
  EXPECT_EQ(rig.centre->selectedStyle(), JMPayWays::kPtb);
  EXPECT_EQ(rig.centre->realMoneyText(), "1平台币");
}

TEST(JMPayCentre, CoinDebitSendsCoinsAndReportsTheServersAnswer) {
  CentreRig rig;
  rig.centre->setPayStyle(JMPayWays::kPtb);
  rig.harness.server().reply("Ttbpaynew/ttbnew", {{"z", 3}, {"c", "余额不足"}});
  rig.centre->doPay();
  EXPECT_FALSE(rig.view.payEnabled);
  rig.centre->doPay(); // disabled while the request is under way
  rig.settle("Ttbpaynew/ttbnew");
  JMJson sent = rig.harness.server().lastRequest("Ttbpaynew/ttbnew")["params"];
  EXPECT_EQ(sent["p"], "60");
  EXPECT_EQ(sent["b"], "54");
  EXPECT_EQ(sent["xx"], "0.90");
  EXPECT_EQ(rig.reports, JMJson::array()) << "the order can still be paid";
  EXPECT_TRUE(rig.view.payEnabled);
  EXPECT_EQ(rig.view.toasts.back(), "余额不足");
  size_t requests = 0;
  for (const JMJson& entry : rig.harness.server().log()) requests += entry["path"] == "/sdkapicoupon2/Ttbpaynew/ttbnew";
  EXPECT_EQ(requests, 1u);
}

TEST(JMPayCentre, VoucherDebitSendsThePriceLessTheCoupon) {
  CentreRig rig("10", {{"code", 1}, {"data", {{{"z", 4}}}}});
  rig.centre->chooseCoupon("77", "10", "2");
  rig.harness.server().reply("Ttbpaynew/djqpay", {{"z", 1}, {"c", "ok"}});
  rig.centre->doPay();
  rig.settle("Ttbpaynew/djqpay");
  JMJson sent = rig.harness.server().lastRequest("Ttbpaynew/djqpay")["params"];
  EXPECT_EQ(sent["p"], "10");
  EXPECT_EQ(sent["b"], "8");
  EXPECT_EQ(sent["cid"], "77");
  EXPECT_FALSE(sent.contains("xx"));
  EXPECT_TRUE(rig.view.closed);
  EXPECT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0][0], "ok");
  EXPECT_EQ(rig.centre->context().couponId, std::nullopt) << "closing forgets the coupon";
}

TEST(JMPayCentre, FreeOrderAndRefusedOrder) {
  CentreRig rig;
  rig.harness.server().reply("H5pay/pay", {{"z", 11}});
  rig.centre->doPay();
  rig.settle("H5pay/pay");
  EXPECT_EQ(rig.view.pushes, 0);
  EXPECT_TRUE(rig.view.noticeShown);
  EXPECT_EQ(rig.centre->notice().statusText, "支付成功");
  EXPECT_TRUE(rig.reports.empty()) << "nothing is reported before a notice button";
  rig.centre->noticeGoToGame(rig.centre->notice().payError, rig.centre->notice().payStatus);
  EXPECT_EQ(rig.reports, JMJson::array({{"ok", "支付成功", "6"}}));

  CentreRig refused;
  refused.harness.server().reply("H5pay/pay", {{"z", 0}, {"b", "下单失败"}});
  refused.centre->doPay();
  refused.settle("H5pay/pay");
  EXPECT_TRUE(refused.view.payEnabled);
  EXPECT_EQ(refused.view.toasts.back(), "下单失败");
  EXPECT_EQ(refused.reports, JMJson::array()) << "the order can still be paid";
}

// Each game order ends in one report, told once, and it is the last word:
// a refusal is told only when the pay centre closes without a payment.
TEST(JMPayCentre, EveryOrderEndsInOneReportWhichIsTheLast) {
  const JMJson refuse = {{"z", 3}, {"c", "余额不足"}};
  const JMJson accept = {{"z", 1}, {"c", "支付成功"}};
  struct Step {
    const char* path; // a reply to script and pay with it, or null: close
    JMJson reply;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    JMJson reports;
  };
  const Case cases[] = {
      {"paid", {{"Ttbpaynew/ttbnew", accept}}, {{"ok", "支付成功", "6"}}},
      {"closed", {{nullptr, {}}}, {{"failed", "取消充值", "1", "6"}}},
      {"refused then paid", {{"Ttbpaynew/ttbnew", refuse}, {"Ttbpaynew/ttbnew", accept}}, {{"ok", "支付成功", "6"}}},
      {"refused then closed", {{"Ttbpaynew/ttbnew", refuse}, {nullptr, {}}}, {{"failed", "余额不足", "3", "6"}}},
      {"order refused then closed",
       {{"H5pay/pay", {{"z", 0}, {"b", "下单失败"}}}, {nullptr, {}}},
       {{"failed", "无法通知服务器", "3", "6"}}},
      {"refused twice then paid",
       {{"Ttbpaynew/ttbnew", refuse}, {"Ttbpaynew/ttbnew", refuse}, {"Ttbpaynew/ttbnew", accept}, {nullptr, {}}},
       {{"ok", "支付成功", "6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentreRig rig;
    for (const Step& step : c.steps) {
      if (!step.path) {
        rig.centre->backButton();
        continue;
      }
      rig.centre->setPayStyle(std::string(step.path) == "H5pay/pay" ? JMPayWays::kAlipayH5 : JMPayWays::kPtb);
      rig.harness.server().reply(step.path, step.reply);
      rig.centre->doPay();
      rig.answer();
    }
    rig.centre->backButton();
    EXPECT_EQ(rig.reports, c.reports);
    EXPECT_TRUE(rig.view.closed);
  }
}

// Closed while a debit after a refusal is under way: the debit's answer is
// the order's one report.
TEST(JMPayCentre, AnAnswerAfterTheCloseIsTheReport) {
  for (bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    CentreRig rig;
    rig.centre->setPayStyle(JMPayWays::kPtb);
    rig.harness.server().reply("Ttbpaynew/ttbnew", {{"z", 3}, {"c", "余额不足"}});
    rig.centre->doPay();
    rig.answer();
    rig.harness.server().replyLate("Ttbpaynew/ttbnew", accepted ? JMJson{{"z", 1}, {"c", "ok"}} : JMJson{{"z", 5}, {"c", "冻结"}},
                                   0.3);
    rig.centre->doPay();
    rig.centre->backButton();
    EXPECT_EQ(rig.reports, JMJson::array());
    rig.answer();
    EXPECT_EQ(rig.reports, accepted ? JMJson::array({{"ok", "ok", "6"}}) : JMJson::array({{"failed", "冻结", "5", "6"}}));
  }
}

TEST(JMPayCentre, WebPaymentWaitsForThePollAndBackButtonCancels) {
  CentreRig rig;
  rig.harness.server().reply("H5pay/pay", {{"z", 1}, {"c", "http://127.0.0.1/pages/pay"}});
  rig.centre->doPay();
  rig.settle("H5pay/pay");
  EXPECT_EQ(rig.view.pushedUrl, "http://127.0.0.1/pages/pay");
  EXPECT_FALSE(rig.view.pushedGF);
  EXPECT_EQ(rig.harness.server().lastRequest("H5pay/pay")["params"]["x"], "ON-9");
  rig.centre->webPayReturned();
  rig.centre->webPayReturned(); // a second return restarts the poll, one notice
  EXPECT_EQ(rig.view.pops, 2);
  EXPECT_EQ(rig.centre->notice().statusText, JMPayCentre::kPending);
  ASSERT_TRUE(rig.clock.tick);
  rig.clock.tick();
  rig.answer();
  EXPECT_EQ(rig.harness.server().lastRequest("Pay/getUserSuccess")["params"]["x"], "ON-9");
  EXPECT_EQ(rig.centre->notice().statusText, JMPayCentre::kPending);
  rig.harness.server().reply("Pay/getUserSuccess", {{"z", "1"}});
  rig.clock.tick();
  rig.answer();
  EXPECT_EQ(rig.centre->notice().statusText, "支付成功");
  EXPECT_FALSE(rig.clock.tick) << "a confirmed poll stops";
  rig.centre->noticeGoToApply(rig.centre->notice().payError, rig.centre->notice().payStatus);
  EXPECT_EQ(rig.reports, JMJson::array({{"ok", "支付成功", "6"}}));
  EXPECT_TRUE(rig.view.closed);

  CentreRig cancelled;
  cancelled.centre->backButton();
  EXPECT_TRUE(cancelled.view.closed);
  EXPECT_EQ(cancelled.reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  cancelled.centre->backButton();
  EXPECT_EQ(cancelled.reports.size(), 1u);
}

TEST(JMPayCentre, AppPaymentReportedPaidStillWaitsForTheServer) {
  CentreRig rig("6", {{"code", 1}, {"data", {{{"z", 31}}}}});
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  std::string handed;
  plug.setPackage([&](const std::string& order, const std::string&, auto) { handed = order; });
  rig.harness.server().reply("Alipayappother/apppayios", {{"z", 1}, {"c", "signed-order"}});
  rig.centre->doPay();
  rig.settle("Alipayappother/apppayios");
  EXPECT_EQ(handed, "signed-order");
  plug.setAlipayResultDic({{"resultStatus", "9000"}});
  EXPECT_EQ(rig.centre->notice().statusText, JMPayCentre::kPending);
  EXPECT_TRUE(rig.centre->notice().payError);
  EXPECT_TRUE(rig.clock.tick);
  plug.setAlipayResultDic({{"resultStatus", "6001"}, {"memo", "取消"}});
  EXPECT_EQ(rig.centre->notice().statusText, "取消充值");
  rig.centre->noticeGoToGame(rig.centre->notice().payError, rig.centre->notice().payStatus);
  EXPECT_EQ(rig.reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  plug.setPackage(nullptr);
}

} // namespace
} // namespace zelo
