/*
 * Runs a coin top-up from choosing an amount to the refreshed balance, once through a payment app
 * and once through a web page. The amount and way chosen on JMPtbTopUp go to the test server,
 * whose order is handed to the installed package or whose address is pushed to the view. Results
 * return through the main queue, so each step is followed by settle() before anything is checked.
 */
#include "AccountHarness.h"
#include "JMPtbTopUp.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// Records what the screen would be told to do; change and progress notices are ignored because no
// test here depends on them.
struct TopUpView : ITopUpView {
  std::vector<std::string> toasts;
  int cleared = 0;
  std::string pushed;
  int pops = 0;
  void topUpChanged() override {}
  void clearAmountField() override { ++cleared; }
  void showProgress(bool) override {}
  void showToast(const std::string& text) override { toasts.push_back(text); }
  void pushWebPay(const std::string& url, const std::string&) override { pushed = url; }
  void popWebPay() override { ++pops; }
};

struct TopUpRig {
  AccountHarness harness;
  TopUpView view;
  std::vector<std::string> refreshed;
  std::shared_ptr<JMPtbTopUp> topUp;
  TopUpRig() {
    harness.session().setUserName("ann");
    JMMainQueue& queue = harness.mainQueue();
    // The last service posts work to the harness's queue, so posted tasks run when a test drains
    // it and not inside the call that posted them.
    topUp = std::make_shared<JMPtbTopUp>(
        JMPtbTopUp::Services{harness.platform().pay(), harness.platform().encoded(), harness.session(),
                             BXPayPlug::sharedInstance(), harness.platform().debits(), [&queue](std::function<void()> task) { queue.post(task); }},
        "5");
    topUp->attach(&view);
    topUp->doRefreshBlock = [this](const std::string& balance) { refreshed.push_back(balance); };
    // The balance answer is ready from the start, so a refresh that should not happen would show
    // up in the request count and in refreshed.
    harness.server().reply("Ttbpay/getTTB", {{"z", "1"}, {"b", "88"}});
  }
  size_t balanceRequests() {
    size_t count = 0;
    for (const JMJson& entry : harness.server().log()) count += entry["path"] == "/sdkapicoupon2/Ttbpay/getTTB";
    return count;
  }
};

TEST(JMPtbTopUp, TypedAmountIsPaidWithOneDecimalAndCancelDoesNotRefresh) {
  TopUpRig rig;
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  std::string handed;
  plug.setPackage([&](const std::string& order, const std::string&, auto) { handed = order; });
  rig.harness.server().reply("Alipay/alipay", {{"z", 1}, {"c", "coin-order"}});
  rig.topUp->selectPrice(3);
  rig.topUp->selectPrice(3); // the selected amount again changes nothing but the field
  EXPECT_EQ(rig.topUp->money(), "100");
  // From here the typed text counts instead of the selected 100. It is cut to one decimal, so
  // "12.34" is sent as "12.3".
  rig.topUp->beginTyping();
  rig.topUp->doPay("12.34");
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_EQ(rig.harness.server().lastRequest("Alipay/alipay")["params"]["b"], "12.3");
  EXPECT_EQ(handed, "coin-order");
  plug.setAlipayResultDic({{"resultStatus", "6001"}});
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_EQ(rig.view.toasts.back(), "取消充值");
  EXPECT_EQ(rig.balanceRequests(), 0u);
  // A success reported after the cancellation still reaches the same top-up, and this time the
  // balance is fetched.
  plug.setAlipayResultDic({{"resultStatus", "9000"}});
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_EQ(rig.view.toasts.back(), "充值成功");
  EXPECT_EQ(rig.refreshed, std::vector<std::string>{"88"});
  EXPECT_EQ(rig.topUp->balance(), "88");

  // Both texts are refused, the empty one because typing is still in force. With the cancel and
  // success toasts that makes four.
  rig.topUp->doPay("1.2.3");
  rig.topUp->doPay("");
  EXPECT_EQ(rig.view.toasts.back(), "请输入有效金额");
  EXPECT_EQ(rig.view.toasts.size(), 4u);
  plug.setPackage(nullptr);
}

TEST(JMPtbTopUp, WeChatPageRefreshesWhenItReturns) {
  TopUpRig rig;
  rig.harness.server().reply("Wxh5ptb/wxpay", {{"z", 1}, {"c", "http://127.0.0.1/pages/wx"}});
  rig.topUp->selectWay(false);
  rig.topUp->selectPrice(1);
  // No typing has begun, so the empty field is fine and the selected price of 30 is sent.
  rig.topUp->doPay("");
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_EQ(rig.harness.server().lastRequest("Wxh5ptb/wxpay")["params"]["b"], "30");
  EXPECT_EQ(rig.view.pushed, "http://127.0.0.1/pages/wx");
  // The page reports no result of its own, so coming back from it closes the page and fetches the
  // balance regardless of the outcome.
  rig.topUp->webPayReturned();
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_EQ(rig.view.pops, 1);
  EXPECT_EQ(rig.refreshed, std::vector<std::string>{"88"});
}

} // namespace
} // namespace zelo
