/*
 * Checks the rules a payment goes through before, during and after the payment app or page: amount
 * arithmetic, reading the list of payment ways, polling for confirmation, turning an app's result
 * into text and an error, and building the web page request. The polling tests advance time by
 * hand through ManualRepeat, but their requests travel to the harness's test server, so replies
 * have to be drained before they are counted. BXPayPlug is one shared instance for the whole
 * process, so tests that install a package or a result reader take it out again with nullptr at
 * their end.
 */
#include "AccountHarness.h"
#include "BXPayPlug.h"
#include "JMPayMoney.h"
#include "JMPayStatusPoll.h"
#include "JMPayStatusQuery.h"
#include "JMPayWays.h"
#include "JMWebPayRequest.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace zelo {
namespace {

using test::AccountHarness;

TEST(JMPayMoney, AmountsAreExactAndRoundedDownToFen) {
  // An expected nullopt means the calculation is refused: an operand that can't be read, an
  // operator other than "*" and "-", or too many digits. Results come back without trailing zeros,
  // so "10" times "1.000000" is "10" and 1.005 minus 0, cut to 1.00, is "1".
  struct Case {
    const char* first;
    const char* second;
    const char* way;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"6", "0.900000", "*", "5.4"},        // a 0.9 discount written with "%f"
      {"10", "1.000000", "*", "10"},
      {"0.05", "1.000000", "*", "0.05"},
      {"9.99", "0.850000", "*", "8.49"},    // 8.4915 rounds down
      {"0.1", "0.2", "*", "0.02"},          // binary floats would give 0.020000000000000004
      {"10", "15", "-", "-5"},
      {"10", "2", "-", "8"},
      {"6.00", "0.5", "-", "5.5"},
      {"1.005", "0", "-", "1"},
      {"-1.001", "0", "-", "-1.01"},        // toward negative infinity
      {"6", "1", "/", std::nullopt},
      {"1.2.3", "1", "-", std::nullopt},
      {"abc", "1", "*", std::nullopt},
      {"", "1", "*", std::nullopt},
      {".5", "2", "*", "1"},
      {"1234567890123456789", "1", "*", std::nullopt}, // more digits than an amount has
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JMPayMoney::calculateMoney(c.first, c.second, c.way), c.expected)
        << c.first << " " << c.way << " " << c.second;
  }
  // Subtracting a voucher larger than the price gives a negative text such as "-5", and the clamp
  // turns that into "0" while leaving positive amounts untouched.
  EXPECT_EQ(JMPayMoney::clampedAtZero("-5"), "0");
  EXPECT_EQ(JMPayMoney::clampedAtZero("5.4"), "5.4");
}

TEST(JMPayMoney, CoinsAreTheAmountTimesTenRoundedUp) {
  // A fraction of a coin costs a whole one: 12.34 times ten is 123.4 and becomes 124, and 0.01
  // becomes 0.1 and then 1. An exact product such as 54 must not be pushed up to 55, which binary
  // rounding noise could do.
  const std::map<std::string, long long> cases = {
      {"5.4", 54}, {"6", 60}, {"0.05", 1}, {"0.01", 1}, {"0", 0}, {"0.1", 1}, {"12.34", 124}, {"100", 1000}};
  for (const auto& [amount, coins] : cases) EXPECT_EQ(JMPayMoney::coins(amount), coins) << amount;
  EXPECT_EQ(JMPayMoney::coins("x"), std::nullopt);
}

TEST(JMPayWays, ReplyDecidesRowsFirstWayDiscountAndPaths) {
  // Numbers arrive both as JSON numbers and as text, "z" values included, and both forms have to
  // be read the same way.
  JMPayWays ways = JMPayWays::fromReply(
      {{"code", 1}, {"ttb", "120.6"}, {"djq", 3.5}, {"xingbi", "x"}, {"discount", "0.9"},
       {"data", {{{"z", 31}}, {{"z", "2"}}, {{"z", 5}}, {{"z", 32}}, {{"z", 10}}}}});
  ASSERT_TRUE(ways.accepted);
  EXPECT_EQ(ways.firstSelected, JMPayWays::kAlipayApp);
  // Five entries yield four rows because 31 and 5 are two forms of the same one. No entry sends 6
  // itself; that row comes from 32.
  EXPECT_EQ(ways.shown, (std::set<unsigned>{2, 5, 6, 10}));
  EXPECT_FALSE(ways.isAlipayTwo) << "31 then 5: the last one decides";
  EXPECT_TRUE(ways.isWxpayTwo);
  EXPECT_FLOAT_EQ(ways.discount, 0.9f);
  // The coin balance is rounded to a whole number, 120.6 to 121, while the other two keep two
  // decimals. Unreadable text such as "x" counts as 0.00.
  EXPECT_EQ(ways.balances.remainPtb, "（余额:121平台币）");
  EXPECT_EQ(ways.balances.remainDjq, "（余额:3.50元）");
  EXPECT_EQ(ways.balances.remainXin, "（余额:0.00元）");
  EXPECT_EQ(JMPayWays::discountText(ways.discount), "（9.0折）");

  // The order is reversed from the reply above: 5 comes before 31, so the flag ends up true. A
  // discount of 0 is taken as 1.0, full price, because multiplying by it would make everything
  // free.
  ways = JMPayWays::fromReply({{"code", "1"}, {"discount", 0}, {"data", {{{"z", 32}}, {{"z", 5}}, {{"z", 31}}}}});
  EXPECT_EQ(ways.firstSelected, 32u) << "a first way 32 selects no way";
  EXPECT_TRUE(ways.isAlipayTwo);
  EXPECT_FLOAT_EQ(ways.discount, 1.0f);

  // An accepted reply with an empty list leaves no row and no selection, and a missing discount
  // also means full price.
  ways = JMPayWays::fromReply({{"code", 1}, {"data", JMJson::array()}});
  EXPECT_TRUE(ways.shown.empty());
  EXPECT_EQ(ways.firstSelected, 0u);
  EXPECT_FLOAT_EQ(ways.discount, 1.0f);

  ways = JMPayWays::fromReply({{"code", 0}, {"msg", "关闭"}});
  EXPECT_FALSE(ways.accepted);
  EXPECT_EQ(ways.message, "关闭");
}

// A repeating timer stepped by hand: the first tick at once, then every
// interval.
class ManualRepeat {
public:
  // The returned function captures this object, so the clock has to outlive the poll that uses it.
  JMPayStatusPoll::Repeat repeat() {
    // There is a single slot: starting again replaces the previous tick. The stop function clears
    // whichever tick is armed at that moment, so an old timer has to be stopped before a new one
    // is started.
    return [this](unsigned interval, std::function<void()> tick) {
      m_interval = interval;
      m_tick = std::move(tick);
      m_next = m_now;
      return std::function<void()>([this] { m_tick = nullptr; });
    };
  }
  void advance(unsigned ms, const std::function<void()>& afterTick = {}) {
    unsigned end = m_now + ms;
    // Ticks due exactly at the end are included, so advance(0) right after a start runs the first
    // tick. With a 2000 ms interval, advance(60000) from the start runs the ticks at 0, 2000 and
    // so on up to 60000, which makes 31.
    while (m_tick && m_next <= end) {
      m_now = m_next;
      // The next due time is set before the tick runs, so a tick that restarts the timer keeps the
      // due time its restart sets.
      m_next += m_interval;
      // The tick runs from a copy because it may stop the timer, which clears m_tick while the
      // function is still executing.
      auto tick = m_tick;
      tick();
      if (afterTick) afterTick();
    }
    // Time left over after the last tick still counts, so several short advances add up to one
    // interval.
    m_now = end;
  }
  bool armed() const { return static_cast<bool>(m_tick); }

private:
  std::function<void()> m_tick;
  unsigned m_interval = 0;
  unsigned m_now = 0;
  unsigned m_next = 0;
};

// Connects a poll to the hand-stepped clock and to real status requests. The callbacks capture
// this, so a rig has to stay where it was built.
struct PollRig {
  AccountHarness harness;
  ManualRepeat clock;
  int confirmed = 0;
  int sent = 0;
  int answered = 0;
  // Declared last so that it is destroyed first, while the clock and harness it refers to still
  // exist.
  std::unique_ptr<JMPayStatusPoll> poll;

  explicit PollRig(const std::string& orderNumber) {
    harness.session().setUserName("ann");
    poll = std::make_unique<JMPayStatusPoll>(
        clock.repeat(),
        [this, orderNumber](std::function<void(bool)> done) {
          // Counted when the request leaves, and matched by answered when its reply arrives;
          // settle() compares the two to know whether a reply is outstanding.
          ++sent;
          JMPayStatusQuery::send(harness.platform().encoded(), harness.session(), orderNumber,
                                 [this, done](bool confirmation) {
                                   ++answered;
                                   done(confirmation);
                                 });
        },
        [this] { ++confirmed; });
  }
  size_t requests() {
    size_t count = 0;
    // Adds the comparison's true or false as 1 or 0, so requests to other paths don't count.
    for (const JMJson& entry : harness.server().log()) count += entry["path"] == "/sdkapicoupon2/Pay/getUserSuccess";
    return count;
  }
  // Waits for the reply of every request sent so far.
  void settle() {
    // Gives up silently after 500 rounds, so a lost reply shows up in the caller's own
    // expectations and not here.
    bool done = answered == sent;
    for (int i = 0; i < 500 && !done; ++i) {
      harness.drainFor(10);
      done = answered == sent;
    }
  }
};

TEST(JMPayStatusPoll, ConfirmsAtTheThirdRequestAndAsksNoMore) {
  PollRig rig("17000000000001234");
  rig.harness.server().reply("Pay/getUserSuccess", {{"z", 1}}); // a number is no confirmation
  rig.poll->loadTimer();
  rig.clock.advance(0, [&] { rig.settle(); });
  // The reply changes to the text "1" after the second request has been answered, so the second
  // still gets the number and the third is the first to see a confirmation.
  rig.clock.advance(2000, [&] {
    rig.settle();
    rig.harness.server().reply("Pay/getUserSuccess", {{"z", "1"}});
  });
  EXPECT_EQ(rig.requests(), 2u);
  EXPECT_EQ(rig.confirmed, 0);
  rig.clock.advance(2000, [&] { rig.settle(); });
  EXPECT_EQ(rig.confirmed, 1);
  EXPECT_FALSE(rig.poll->running());
  // Another 20 s would hold ten more ticks; the request count staying at 3 shows that confirmation
  // stopped the timer.
  rig.clock.advance(20000);
  EXPECT_EQ(rig.requests(), 3u);
  JMJson sent = rig.harness.server().lastRequest("Pay/getUserSuccess");
  EXPECT_EQ(sent["params"]["z"], "ann");
  EXPECT_EQ(sent["params"]["x"], "17000000000001234") << "the poll asks about its own order";
}

TEST(JMPayStatusPoll, GivesUpAfterThirtyOneRequestsAndRestartsFromThirty) {
  PollRig rig("1");
  rig.poll->loadTimer();
  // No afterTick is given, so the 31 ticks from 0 to 60 s send their requests without waiting for
  // replies. The settle() below collects them all before counting.
  rig.clock.advance(60000);
  EXPECT_TRUE(rig.poll->running());
  rig.clock.advance(2000); // the tick at 62 s stops it
  EXPECT_FALSE(rig.poll->running());
  rig.settle();
  EXPECT_EQ(rig.requests(), 31u);
  EXPECT_EQ(rig.confirmed, 0);

  rig.poll->loadTimer();
  EXPECT_EQ(rig.poll->counter(), 30);
  // This first tick of the new run lowers the counter from 30 to 29 and sends a request whose
  // reply is not drained yet.
  rig.clock.advance(0);
  EXPECT_EQ(rig.poll->counter(), 29);
  rig.poll->loadTimer(); // a second return restarts; one timer runs
  EXPECT_EQ(rig.poll->counter(), 30);
  rig.poll.reset(); // the pay centre is gone: late replies are dropped
  // The request from the restarted run is still open here, so its reply arrives after the poll was
  // destroyed and must not touch it.
  ASSERT_TRUE(rig.harness.settle());
  EXPECT_FALSE(rig.clock.armed());
}

TEST(BXPayPlug, ResultMapping) {
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  EXPECT_EQ(BXPayPlug::returnScheme("1001"), "BexoraAliPayScheme1001");
  plug.setAlipayResultDic({{"resultStatus", "9000"}}); // no payment started yet: nothing to report to

  std::vector<std::string> orders;
  std::string scheme;
  plug.setPackage([&](const std::string& order, const std::string& returnScheme, auto) {
    orders.push_back(order);
    scheme = returnScheme;
  });
  std::string text;
  std::optional<JMPayError> error;
  int calls = 0;
  plug.payWay = BXPayPlug::kAlipayApp;
  plug.alipayInfo.signStr = "app_id=1&sign=abc";
  // This one callback receives each result set afterwards, so calls reaches 4 although doPay ran
  // once. The package above ignores its third argument and reports nothing itself.
  plug.doPay([&](unsigned, const std::string& t, const std::optional<JMPayError>& e) {
    text = t;
    error = e;
    ++calls;
  }, "1001");
  EXPECT_EQ(orders, std::vector<std::string>{"app_id=1&sign=abc"});
  EXPECT_EQ(scheme, "BexoraAliPayScheme1001");

  plug.setAlipayResultDic({{"resultStatus", "9000"}, {"memo", ""}});
  EXPECT_EQ(text, "充值成功");
  EXPECT_FALSE(error);
  // Status 6001 is a cancellation with its own text and domain, and the memo is kept under
  // "ErrorInfo". Any other failure below gets the general text, and without a memo userInfo is an
  // empty object, not null.
  plug.setAlipayResultDic({{"resultStatus", "6001"}, {"memo", "用户中途取消"}});
  EXPECT_EQ(text, "取消充值");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "支付失败,用户取消支付");
  EXPECT_EQ(error->code, 6001);
  EXPECT_EQ(error->userInfo, JMJson({{"ErrorInfo", "用户中途取消"}}));
  plug.setAlipayResultDic({{"resultStatus", "4000"}});
  EXPECT_EQ(text, "充值失败");
  EXPECT_EQ(error->domain, "支付失败");
  EXPECT_EQ(error->code, 4000);
  EXPECT_EQ(error->userInfo, JMJson::object());
  // A status that is not a number is still a failure; its code just falls back to 0.
  plug.setAlipayResultDic({{"resultStatus", "??"}});
  EXPECT_EQ(error->code, 0);
  EXPECT_EQ(calls, 4);
  // The package holds references to this test's local variables, so it must be gone before they
  // are.
  plug.setPackage(nullptr);
}

// The package reads a payment app's return address; with none installed the
// address reaches nobody and the log says why.
TEST(BXPayPlug, ReturnAddressesAreReadByThePackage) {
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  int results = 0;
  auto count = [&results](const JMJson&) { ++results; };
  {
    // Captures the log within these braces, before a reader is installed.
    test::LogCapture log;
    plug.processOrderWithPaymentResult("scheme://safepay/?resultStatus=9000", count);
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(log.contains("BXPayPlug::processOrderWithPaymentResult no payment app package"));
  }
  std::vector<std::string> read;
  plug.setResultReader([&read](const std::string& url, const std::function<void(const JMJson&)>& callback) {
    read.push_back(url);
    callback({{"resultStatus", "9000"}});
  });
  plug.processOrderWithPaymentResult("scheme://safepay/?resultStatus=9000", count);
  EXPECT_EQ(read, std::vector<std::string>{"scheme://safepay/?resultStatus=9000"});
  EXPECT_EQ(results, 1);
  // The reader refers to the local read list and would outlive it in the shared instance.
  plug.setResultReader(nullptr);
}

TEST(JMWebPayRequest, OfficialWeChatPagesCarryTheServersSiteAsReferer) {
  // With the flag false the address passes through untouched, even with a raw space in it, and no
  // referer or timeout is set.
  JMWebPayRequest plain = JMWebPayRequest::make("https://pay.example/h5?a=1 2", false, "https://acct.example:8443/x/");
  EXPECT_EQ(plain.url, "https://pay.example/h5?a=1 2");
  EXPECT_EQ(plain.referer, "");
  EXPECT_EQ(plain.timeoutSeconds, 0u);
  // With the flag true, the space and the non-ASCII character are percent-encoded as UTF-8, while
  // the existing %41 stays as it is and does not become %2541. The referer keeps just the host of
  // the server address: user, port and path are dropped and the scheme becomes https.
  JMWebPayRequest wx = JMWebPayRequest::make("https://pay.example/h5?a=1 2&b=微%41", true, "http://user@acct.example:8443/x/");
  EXPECT_EQ(wx.url, "https://pay.example/h5?a=1%202&b=%E5%BE%AE%41");
  EXPECT_EQ(wx.referer, "https://acct.example/");
  EXPECT_EQ(wx.timeoutSeconds, 60u);
  // The port is cut off, but an IPv6 host keeps its brackets and the colons inside them.
  EXPECT_EQ(JMWebPayRequest::hostOf("http://127.0.0.1:5000/sdkapicoupon2/"), "127.0.0.1");
  EXPECT_EQ(JMWebPayRequest::hostOf("http://[::1]:5000/"), "[::1]");
}

} // namespace
} // namespace zelo
