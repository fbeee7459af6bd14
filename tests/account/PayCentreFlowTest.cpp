#include "AccountHarness.h"
#include "JMPayCentre.h"
#include "JMPtbTopUp.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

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

// The coin top-up's screen as its logic sees it.
struct TopUpPage : ITopUpView {
  std::vector<std::string> toasts;
  bool pushed = false;
  void topUpChanged() override {}
  void clearAmountField() override {}
  void showProgress(bool) override {}
  void showToast(const std::string& text) override { toasts.push_back(text); }
  void pushWebPay(const std::string&, const std::string&) override { pushed = true; }
  void popWebPay() override {}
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
  std::unique_ptr<AccountHarness> owned;
  AccountHarness& harness;
  StepClock clock;
  RecordingView view;
  JMJson reports = JMJson::array();
  std::shared_ptr<JMPayCentre> centre;

  static JMJson usualWays() { return {{"code", 1}, {"discount", "0.9"}, {"data", {{{"z", 2}}, {{"z", 3}}}}}; }
  explicit CentreRig(const std::string& price = "6", JMJson ways = usualWays())
      : CentreRig(price, [&ways](test::FakeAccountServer& server) { server.reply("pay/getPayWayios", ways); }) {}
  CentreRig(const std::string& price, const std::function<void(test::FakeAccountServer&)>& scriptWays,
            bool reachable = true)
      : owned(std::make_unique<AccountHarness>(reachable)), harness(*owned) {
    open(price, scriptWays, reachable);
  }
  // A new order on a harness that several rigs share, one after another.
  CentreRig(AccountHarness& shared, const JMJson& ways, const std::string& price = "6") : harness(shared) {
    open(price, [&ways](test::FakeAccountServer& server) { server.reply("pay/getPayWayios", ways); }, true);
  }
  void open(const std::string& price, const std::function<void(test::FakeAccountServer&)>& scriptWays,
            bool reachable) {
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
                                                                 harness.platform().debits(), clock.repeat(),
                                                                 [] { return std::string("ON-9"); }},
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
  // Runs the repeating timer to its end, each request answered.
  void runOut() {
    for (int ticks = 0; clock.tick && ticks < 64; ++ticks) {
      std::function<void()> tick = clock.tick;
      tick();
      answer();
    }
    EXPECT_FALSE(clock.tick);
  }
  size_t sent(const std::string& path) {
    size_t requests = 0;
    for (const JMJson& entry : harness.server().log()) requests += entry["path"] == "/sdkapicoupon2/" + path;
    return requests;
  }
};

struct DebitWay {
  unsigned style;
  int code;
  const char* path;
  const char* balanceKey;
  const char* before;
  const char* paid; // the balance once the debit was taken
};

// 6 yuan at 0.9: 54 coins; vouchers and star coins pay the 6 yuan whole.
const DebitWay kDebitWays[] = {{JMPayWays::kPtb, 3, "Ttbpaynew/ttbnew", "ttb", "120", "66"},
                               {JMPayWays::kDjq, 4, "Ttbpaynew/djqpay", "djq", "10.5", "4.5"},
                               {JMPayWays::kStars, 10, "Ttbpaynew/starcoinpay", "xingbi", "8", "2"}};

// The account's balances at the server before an order; debits take from them.
const JMJson kWallet = {{"ttb", "120"}, {"djq", "10.5"}, {"xingbi", "8"}};

JMJson waysWithBalance(const DebitWay& way, const std::string& balance) {
  JMJson ways = {{"code", 1}, {"discount", "0.9"}, {"data", {{{"z", way.code}}, {{"z", 2}}}}};
  ways[way.balanceKey] = balance;
  return ways;
}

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

// A server that took the debit whose answer was lost may show it only a
// while later: the balances are read for as long as a web payment's status
// is asked for, and one that falls on a late read is still the payment.
TEST(JMPayCentre, ADebitTheServerTookLateIsFoundByALaterReadAndNotOfferedAgain) {
  for (const DebitWay& way : kDebitWays) {
    SCOPED_TRACE(way.path);
    CentreRig rig("6", waysWithBalance(way, way.before));
    rig.harness.server().hangUp(way.path, 0.05);
    rig.centre->doPay();
    rig.answer();
    for (int read = 0; read < 20 && rig.clock.tick; ++read) {
      std::function<void()> tick = rig.clock.tick;
      tick();
      rig.answer();
    }
    EXPECT_EQ(rig.centre->orderState(), JMPayCentre::OrderState::InDoubt) << "40 s on, still in doubt";
    EXPECT_FALSE(rig.view.payEnabled);
    rig.harness.server().reply("pay/getPayWayios", waysWithBalance(way, way.paid));
    rig.runOut();
    EXPECT_EQ(rig.sent(way.path), 1u);
    EXPECT_EQ(rig.reports, JMJson::array({{"ok", "支付成功", "6"}}));
  }
}

// A debit whose answer is lost (the server may have taken it) leaves the
// order in doubt: no second debit until the balances were read again; a
// balance that fell by the amount is the payment, told once; one that did
// not opens the order again; none read keeps it in doubt.
TEST(JMPayCentre, ADebitWhoseAnswerIsLostIsNotOfferedAgainUntilTheBalanceTells) {
  enum class Read { Fell, Same, Unreadable };
  struct Case {
    const char* what;
    Read read;
    bool closeInDoubt;
  };
  const Case cases[] = {{"fell", Read::Fell, false},          {"same", Read::Same, false},
                        {"unreadable", Read::Unreadable, false}, {"fell, closed", Read::Fell, true},
                        {"same, closed", Read::Same, true},      {"unreadable, closed", Read::Unreadable, true}};
  for (const DebitWay& way : kDebitWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.path) + " " + c.what);
      CentreRig rig("6", waysWithBalance(way, way.before));
      ASSERT_EQ(rig.centre->selectedStyle(), way.style);
      rig.harness.server().hangUp(way.path, 0.05);
      rig.centre->doPay();
      rig.answer();
      EXPECT_EQ(rig.centre->orderState(), JMPayCentre::OrderState::InDoubt);
      EXPECT_FALSE(rig.view.payEnabled);
      rig.harness.server().reply(way.path, {{"z", 1}, {"c", "支付成功"}});
      rig.centre->doPay();
      if (c.closeInDoubt) rig.centre->backButton();
      EXPECT_EQ(rig.reports, JMJson::array()) << "nothing is told while the order is in doubt";
      if (c.read == Read::Unreadable) rig.harness.server().replyRaw("pay/getPayWayios", "{{");
      else rig.harness.server().reply("pay/getPayWayios", waysWithBalance(way, c.read == Read::Fell ? way.paid : way.before));
      rig.runOut();
      EXPECT_EQ(rig.sent(way.path), 1u);
      EXPECT_EQ(rig.sent("pay/getPayWayios"), 1u + (c.read == Read::Fell ? 1u : JMPayCentre::kBalanceReads));
      if (c.read == Read::Fell) {
        EXPECT_EQ(rig.reports, JMJson::array({{"ok", "支付成功", "6"}}));
        EXPECT_TRUE(rig.view.closed);
        continue;
      }
      if (c.closeInDoubt) {
        EXPECT_EQ(rig.reports, JMJson::array({{"failed", "服务器错误", "501", "6"}}));
        continue;
      }
      EXPECT_EQ(rig.reports, JMJson::array());
      EXPECT_TRUE(rig.view.payEnabled);
      rig.centre->doPay();
      rig.answer();
      if (c.read == Read::Unreadable) {
        EXPECT_EQ(rig.sent(way.path), 1u) << "still in doubt: 立即支付 reads the balances again";
        EXPECT_EQ(rig.view.toasts.back(), JMPayCentre::kChecking);
        EXPECT_TRUE(rig.clock.tick);
        continue;
      }
      EXPECT_EQ(rig.sent(way.path), 2u) << "known unpaid: the order may be paid";
      EXPECT_EQ(rig.reports, JMJson::array({{"ok", "支付成功", "6"}}));
    }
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
  EXPECT_EQ(rig.reports, JMJson::array()) << "the status poll still running has the last word";
  rig.runOut();
  EXPECT_EQ(rig.reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
  plug.setPackage(nullptr);
}

// The player leaves the pending notice at once: the status poll goes on
// away from the screen, and the order's one report is its last outcome,
// paid when the server confirms it later, a failure only once it never did.
TEST(JMPayCentre, AWebPaymentConfirmedAfterThePlayerLeftIsReportedPaid) {
  for (bool confirmedLater : {true, false}) {
    SCOPED_TRACE(confirmedLater ? "confirmed later" : "never confirmed");
    CentreRig rig;
    rig.harness.server().reply("H5pay/pay", {{"z", 1}, {"c", "http://127.0.0.1/pages/pay"}});
    rig.centre->doPay();
    rig.settle("H5pay/pay");
    rig.centre->webPayReturned();
    std::weak_ptr<JMPayCentre> centre = rig.centre;
    rig.centre->noticeGoToGame(rig.centre->notice().payError, rig.centre->notice().payStatus);
    EXPECT_TRUE(rig.view.closed);
    rig.centre.reset(); // the screen let go of it
    ASSERT_FALSE(centre.expired()) << "the poll keeps its order";
    std::function<void()> tick = rig.clock.tick;
    tick();
    rig.answer();
    EXPECT_EQ(rig.reports, JMJson::array());
    if (confirmedLater) rig.harness.server().reply("Pay/getUserSuccess", {{"z", "1"}});
    rig.runOut();
    EXPECT_EQ(rig.reports, confirmedLater ? JMJson::array({{"ok", "支付成功", "6"}})
                                          : JMJson::array({{"failed", "支付失败", "1", "6"}}));
    EXPECT_TRUE(centre.expired()) << "and lets it go at its end";
  }
}

// Every order against every way the server may treat its pay request and
// every way the player may act meanwhile, each row driven to its end (the
// web page left at once, the pay centre closed when still open):
// at most one pay request reaches the server per order, the game is told
// once, and what it is told is the order's last outcome. A debit the
// server took but whose answer was lost is a payment, unless the player
// logged out before the balances could tell, as a web payment is unless
// the player logged out while its status was asked for (then the game is
// told a failure: nothing goes out for an empty account).
TEST(JMPayCentre, EveryOrderWayServerAndPlayerKeepsOneDebitAndOneReport) {
  enum class Server { Answer, Refuse, Close, Late, Twice };
  enum class Player { Tap, DoubleTap, BackAndReopen, Logout, LogoutAfter };
  const DebitWay web{JMPayWays::kAlipayH5, 2, "H5pay/pay", "ttb", "120", "120"};
  const DebitWay* ways[] = {&kDebitWays[0], &kDebitWays[1], &web};
  const char* serverNames[] = {"answer", "refuse", "close", "late", "twice"};
  const char* playerNames[] = {"tap", "double tap", "back and reopen", "logout", "logout after the answer"};
  // The key that names the player in each request the rows send.
  const std::map<std::string, std::string> userKeys = {
      {"Ttbpaynew/ttbnew", "f"}, {"Ttbpaynew/djqpay", "f"}, {"H5pay/pay", "c"},
      {"pay/getPayWayios", "zz"}, {"Pay/getUserSuccess", "z"}};
  AccountHarness harness;
  for (const DebitWay* way : ways) {
    bool isWeb = way == &web;
    for (Server server : {Server::Answer, Server::Refuse, Server::Close, Server::Late, Server::Twice}) {
      for (Player player :
           {Player::Tap, Player::DoubleTap, Player::BackAndReopen, Player::Logout, Player::LogoutAfter}) {
        SCOPED_TRACE(std::string(way->path) + ", " + serverNames[static_cast<int>(server)] + ", " +
                     playerNames[static_cast<int>(player)]);
        test::FakeAccountServer& peer = harness.server();
        peer.setWallet(kWallet);
        CentreRig rig(harness, waysWithBalance(*way, way->before));
        ASSERT_EQ(rig.centre->selectedStyle(), way->style);
        bool taken = server == Server::Answer || server == Server::Twice || (!isWeb && server == Server::Late);
        const JMJson accept = isWeb ? JMJson{{"z", 1}, {"c", "http://127.0.0.1/pages/pay"}} : JMJson{{"z", 1}, {"c", "支付成功"}};
        const JMJson refuse = isWeb ? JMJson{{"z", 0}, {"b", "下单失败"}} : JMJson{{"z", 3}, {"c", "余额不足"}};
        switch (server) {
          case Server::Answer: peer.reply(way->path, accept); break;
          case Server::Refuse: peer.reply(way->path, refuse); break;
          case Server::Close:
          case Server::Late: peer.hangUp(way->path, 0.02, server == Server::Late); break;
          case Server::Twice: peer.replyTwice(way->path, accept); break;
        }
        peer.reply("pay/getPayWayios", waysWithBalance(*way, taken ? way->paid : way->before));
        peer.reply("Pay/getUserSuccess", taken ? JMJson{{"z", "1"}} : JMJson::object());
        peer.clearLog();
        std::weak_ptr<JMPayCentre> order = rig.centre;
        std::optional<CentreRig> next;
        rig.centre->doPay();
        if (player == Player::DoubleTap) rig.centre->doPay();
        if (player == Player::Logout) harness.session().setUserName("");
        if (player == Player::BackAndReopen || player == Player::Logout) rig.centre->backButton();
        rig.answer();
        if (player == Player::BackAndReopen) {
          next.emplace(harness, waysWithBalance(*way, taken ? way->paid : way->before));
          next->centre->backButton();
        }
        if (rig.view.pushes > 0 && !rig.view.closed) {
          rig.centre->webPayReturned();
          rig.centre->noticeGoToGame(rig.centre->notice().payError, rig.centre->notice().payStatus);
        }
        if (player == Player::LogoutAfter) harness.session().setUserName("");
        rig.runOut();
        if (!rig.view.closed) rig.centre->backButton();
        rig.answer();
        rig.runOut();
        rig.centre.reset();

        EXPECT_LE(rig.sent(way->path), 1u) << "one pay request per order";
        ASSERT_EQ(rig.reports.size(), 1u) << rig.reports.dump();
        bool reachedPage = player == Player::Tap || player == Player::DoubleTap || player == Player::LogoutAfter;
        bool paid = taken && (!isWeb || reachedPage);
        bool unknown = (player == Player::Logout && !isWeb && server == Server::Late) ||
                       (player == Player::LogoutAfter && (isWeb ? taken : server == Server::Late));
        EXPECT_EQ(rig.reports[0][0], paid && !unknown ? "ok" : "failed") << rig.reports.dump();
        if (unknown && !isWeb) EXPECT_EQ(rig.reports[0][2], "501");
        size_t debits = peer.wallet()["debits"].size();
        EXPECT_LE(debits, 1u) << "one debit per order at the server";
        if (!isWeb && rig.reports[0][0] == "ok") EXPECT_EQ(debits, 1u) << "a success only for a debited order";
        if (next) EXPECT_EQ(next->reports, JMJson::array({{"failed", "取消充值", "1", "6"}}));
        for (const JMJson& entry : peer.log()) {
          std::string path = entry["path"].get<std::string>().substr(std::string("/sdkapicoupon2/").size());
          auto key = userKeys.find(path);
          if (key != userKeys.end()) EXPECT_EQ(entry["params"].value(key->second, ""), "ann") << entry.dump();
        }
        EXPECT_TRUE(order.expired()) << "nothing holds an order once it was told";
        harness.session().setUserName("ann");
      }
    }
  }
}

// The orders of one account side by side: a first order left in each state
// a pay centre can leave it in (paid, in doubt with its debit taken or not,
// refused, confirmed or free with its notice up) and closed by each door
// (the notice's button, the back button, a logout), and a second order of
// the same account paid each way: by the game's next pay centre once the
// first closed, by a second pay centre while the first is open, or by
// another program on the account; or, in place of a second order, a coin
// top-up of the account (which the server pays at once with as many coins
// as the first order's debit) while the first is open, the first paid
// again if its check reopens it. Checked at the server's wallet for each
// order: at most one debit, one report, a success only for an order the
// server debited (or confirmed), and a debited order told a failure only
// as unknown ("501", a doubt the balance could not settle). One run per way
// of the first order.
class JMPayCentreSecondOrder : public ::testing::TestWithParam<size_t> {};

TEST_P(JMPayCentreSecondOrder, OfTheAccountKeepsEachOrderOneDebitAndOneReport) {
  enum class First { Paid, DoubtTaken, DoubtNotTaken, Refused, Confirmed, Free };
  enum class Second { NextAfterClose, Alongside, OtherProgram, TopUp };
  enum class Door { Notice, Back, Logout };
  const char* firstNames[] = {"paid", "in doubt, taken", "in doubt, not taken", "refused", "confirmed", "free"};
  const char* secondNames[] = {"next after the close", "alongside", "another program", "a top-up"};
  const char* doorNames[] = {"notice", "back", "logout"};
  const DebitWay web{JMPayWays::kAlipayH5, 2, "H5pay/pay", "ttb", "120", "120"};
  const DebitWay* ways[] = {&kDebitWays[0], &kDebitWays[1], &web};
  // The second order costs 12: the wallet tells its debits from the first's by their amounts.
  const std::map<std::string, std::pair<std::string, std::string>> amounts = {
      {"Ttbpaynew/ttbnew", {"54", "108"}}, {"Ttbpaynew/djqpay", {"6", "12"}}};
  const JMJson wallet = {{"ttb", "500"}, {"djq", "50"}, {"xingbi", "50"}};
  const JMJson webAccept = {{"z", 1}, {"c", "http://127.0.0.1/pages/pay"}};
  const JMJson debitAccept = {{"z", 1}, {"c", "支付成功"}};
  AccountHarness harness;
  AccountHarness otherProgram(harness.server());
  otherProgram.session().setUserName("ann");
  test::FakeAccountServer& peer = harness.server();
  // A top-up of 5.4 yuan is 54 coins: as many as a coin debit of the first
  // order takes. It goes out only while nothing of the account is unsettled.
  auto topUpAlongside = [&](CentreRig& a, bool confirmed, const std::function<void()>& closeFirst) {
    TopUpPage page;
    JMMainQueue& queue = harness.mainQueue();
    auto topUp = std::make_shared<JMPtbTopUp>(
        JMPtbTopUp::Services{harness.platform().pay(), harness.platform().encoded(), harness.session(),
                             BXPayPlug::sharedInstance(), harness.platform().debits(),
                             [&queue](std::function<void()> task) { queue.post(task); }},
        "0");
    topUp->attach(&page);
    topUp->selectWay(false);
    topUp->beginTyping();
    peer.reply("Wxh5ptb/wxpay", {{"z", 1}, {"c", "http://127.0.0.1/pages/wx"}});
    auto payTopUp = [&] {
      page.pushed = false;
      topUp->doPay("5.4");
      a.answer();
      if (page.pushed) topUp->webPayReturned();
      a.answer();
    };
    bool unsettled = harness.platform().debits().unsettled("ann");
    payTopUp();
    EXPECT_EQ(peer.wallet()["topups"].size(), unsettled ? 0u : 1u) << "no top-up while a debit is unsettled";
    a.runOut();
    if (!a.view.closed && a.centre->orderState() == JMPayCentre::OrderState::Open) {
      a.centre->doPay(); // told unpaid, the player pays again
      a.answer();
      a.runOut();
    }
    if (unsettled) payTopUp();
    closeFirst();
    a.runOut();
    topUp.reset();
    std::weak_ptr<JMPayCentre> order = a.centre;
    a.centre.reset();
    EXPECT_EQ(peer.wallet()["topups"].size(), 1u) << "the top-up goes out once the first settled";
    JMJson taken = peer.wallet()["debits"];
    EXPECT_LE(taken.size(), 1u) << "one debit of the first order: " << taken.dump();
    ASSERT_EQ(a.reports.size(), 1u) << a.reports.dump();
    bool paid = confirmed || taken.size() == 1;
    if (a.reports[0][0] == "ok") EXPECT_TRUE(paid) << "a success only for a debited order: " << a.reports.dump();
    else if (paid) EXPECT_EQ(a.reports[0][2], "501") << "a debited order told a failure: " << a.reports.dump();
    EXPECT_TRUE(order.expired()) << "nothing holds an order once it was told";
  };
  {
    const DebitWay* wayA = ways[GetParam()];
    bool webA = wayA == &web;
    for (First first : {First::Paid, First::DoubtTaken, First::DoubtNotTaken, First::Refused, First::Confirmed,
                        First::Free}) {
      bool notice = first == First::Confirmed || first == First::Free;
      if (webA ? !(notice || first == First::Refused) : notice) continue;
      for (Second second : {Second::NextAfterClose, Second::Alongside, Second::OtherProgram, Second::TopUp}) {
        for (const DebitWay* wayB : ways) {
          if (second == Second::TopUp && wayB != ways[0]) continue; // a top-up has no way of its own
          bool webB = wayB == &web;
          for (Door door : {Door::Notice, Door::Back, Door::Logout}) {
            if (door == Door::Notice && !notice) continue;
            SCOPED_TRACE(std::string(wayA->path) + " " + firstNames[static_cast<int>(first)] + ", then " +
                         wayB->path + " " + secondNames[static_cast<int>(second)] + ", closed by " +
                         doorNames[static_cast<int>(door)]);
            peer.setWallet(wallet);
            CentreRig a(harness, waysWithBalance(*wayA, "0"));
            switch (first) {
              case First::Paid: peer.reply(wayA->path, debitAccept); break;
              case First::DoubtTaken:
              case First::DoubtNotTaken: peer.hangUp(wayA->path, 0.02, first == First::DoubtTaken); break;
              case First::Refused:
                peer.reply(wayA->path,
                           webA ? JMJson{{"z", 0}, {"b", "下单失败"}} : JMJson{{"z", 3}, {"c", "余额不足"}});
                break;
              case First::Confirmed: peer.reply(wayA->path, webAccept); break;
              case First::Free: peer.reply(wayA->path, {{"z", 11}}); break;
            }
            peer.reply("Pay/getUserSuccess", first == First::Confirmed ? JMJson{{"z", "1"}} : JMJson::object());
            a.centre->doPay();
            a.answer();
            if (first == First::Confirmed) {
              a.centre->webPayReturned();
              a.clock.tick();
              a.answer();
            }
            ASSERT_EQ(a.view.noticeShown && a.centre->notice().statusText == "支付成功", notice);
            auto closeFirst = [&] {
              const JMPayNoticeState& shown = a.centre->notice();
              if (door == Door::Notice) return a.centre->noticeGoToGame(shown.payError, shown.payStatus);
              if (door == Door::Logout) harness.session().setUserName("");
              a.centre->backButton();
              harness.session().setUserName("ann"); // and logs in again
            };
            peer.reply(wayB->path, webB ? webAccept : debitAccept);
            peer.reply("Pay/getUserSuccess", {{"z", "1"}});
            if (second == Second::TopUp) {
              topUpAlongside(a, notice, closeFirst);
              continue;
            }
            if (second == Second::NextAfterClose) closeFirst();
            CentreRig b(second == Second::OtherProgram ? otherProgram : harness, waysWithBalance(*wayB, "0"), "12");
            auto payB = [&b] {
              if (b.view.closed || b.view.pushes > 0) return;
              b.centre->doPay();
              b.answer();
            };
            payB();
            if (second != Second::NextAfterClose) closeFirst();
            a.runOut();
            payB(); // held while the first is unsettled, then paid against balances read afresh
            if (b.view.pushes > 0 && !b.view.closed) {
              b.centre->webPayReturned();
              b.clock.tick();
              b.answer();
              b.centre->noticeGoToGame(b.centre->notice().payError, b.centre->notice().payStatus);
            }
            if (!b.view.closed) b.centre->backButton();
            a.runOut();
            b.runOut();
            std::weak_ptr<JMPayCentre> orderA = a.centre, orderB = b.centre;
            a.centre.reset();
            b.centre.reset();

            JMJson taken = peer.wallet()["debits"];
            auto debitsOf = [&](const DebitWay& way, bool second) {
              size_t count = 0;
              auto amount = amounts.find(way.path);
              for (const JMJson& debit : taken) {
                count += amount != amounts.end() && debit["path"] == std::string("/sdkapicoupon2/") + way.path &&
                         debit["amount"] == (second ? amount->second.second : amount->second.first);
              }
              return count;
            };
            size_t debitsA = debitsOf(*wayA, false), debitsB = debitsOf(*wayB, true);
            EXPECT_LE(debitsA, 1u) << taken.dump();
            EXPECT_LE(debitsB, 1u) << taken.dump();
            EXPECT_EQ(taken.size(), debitsA + debitsB) << "no debit the orders did not ask for: " << taken.dump();
            bool paidA = webA ? notice : debitsA == 1;
            bool paidB = webB ? b.view.pushes > 0 : debitsB == 1;
            for (auto [reports, paid] : {std::pair{a.reports, paidA}, std::pair{b.reports, paidB}}) {
              ASSERT_EQ(reports.size(), 1u) << a.reports.dump() << " " << b.reports.dump();
              if (reports[0][0] == "ok") EXPECT_TRUE(paid) << "a success only for a debited order: " << reports.dump();
              else if (paid) EXPECT_EQ(reports[0][2], "501") << "a debited order told a failure: " << reports.dump();
            }
            if (notice) EXPECT_EQ(a.reports[0][0], "ok") << "a confirmed order is told paid whatever closes it";
            EXPECT_EQ(b.reports[0][0], "ok") << "the second order is paid once the first settled";
            EXPECT_TRUE(orderA.expired() && orderB.expired()) << "nothing holds an order once it was told";
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachWayOfTheFirst, JMPayCentreSecondOrder, ::testing::Values(0u, 1u, 2u));

} // namespace
} // namespace zelo
