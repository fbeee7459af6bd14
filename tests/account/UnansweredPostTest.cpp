/*
 * Checks that a POST whose connection closes without an answer is not sent again, since repeating
 * a payment or a claim could carry it out twice. Each entry in the table sends one kind of request
 * and reports its failure through the same callback. The test first uses the connections with an
 * answered request, then sends the real one and counts its arrivals in the server log and the
 * failures reported.
 */
#include "AccountHarness.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// Sends one request that pays, claims, binds, sends or submits; gone runs
// once its failure arrived.
using Send = std::function<void(AccountHarness&, std::function<void()> gone)>;

struct Case {
  const char* what;
  const char* path;
  Send send;
};

// One order with fixed values serves all the payment cases.
BXPayOrder order() { return {"6", "6", std::nullopt, "ON-1", "1.00", std::nullopt, "r1", "s1", "Gems", "", ""}; }

// The success callbacks do nothing, so a request wrongly taken as answered shows up as a missing
// failure. The failure callbacks differ in their parameters, and each lambda reduces its own to
// gone().
const Case kCases[] = {
    {"coin debit", "Ttbpaynew/ttbnew",
     [](AccountHarness& h, auto gone) {
       h.platform().pay().doPtbPayWithMoney(order(), [](const PtbPay&) {}, [gone](const JMJson&, const JMJson&) { gone(); });
     }},
    {"voucher debit", "Ttbpaynew/djqpay",
     [](AccountHarness& h, auto gone) {
       h.platform().pay().doDjqPayWithMoney(order(), [](const DiscountPayWay&) {},
                                            [gone](const JMJson&, const JMJson&) { gone(); });
     }},
    {"web order", "H5pay/pay",
     [](AccountHarness& h, auto gone) {
       h.platform().pay().doH5PayWithMoney(order(), [](const NotifyServer&) {}, [gone](const JMJson&) { gone(); });
     }},
    {"real-name check", "login/idcheck",
     [](AccountHarness& h, auto gone) {
       h.platform().login().postRealNameToServerWithRealName("张三", "110101199003070000", [](const rzResult&) {},
                                                             [gone](const JMJson&) { gone(); });
     }},
    {"coupon claim", "Sdkdetail/getcoupon",
     [](AccountHarness& h, auto gone) {
       h.platform().encoded().PostForObject("Sdkdetail/getcoupon", {{"cid", "7"}}, [](const JMJson&) {}, gone);
     }},
    {"phone bind on the plain channel", "Sdkhome/bdtel",
     [](AccountHarness& h, auto gone) {
       h.platform().plain().PostWithURLString("Sdkhome/bdtel", {{"tel", "13800000000"}}, [](const JMJson&) {},
                                              [gone](const std::string&) { gone(); });
     }},
};

size_t requestsFor(AccountHarness& harness, const std::string& path) {
  size_t count = 0;
  // Counts arrivals at the server and not calls made, so a repeat sent by the transport itself
  // would be seen.
  for (const JMJson& entry : harness.server().log()) count += entry.value("path", "") == "/sdkapicoupon2/" + path;
  return count;
}

// The server closes the connection without answering, right after a request
// on a connection an answered request used before: the request reaches it
// once, and its failure arrives once.
TEST(AccountUnansweredPost, ReachesTheServerOnceAndFails) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  harness.session().setUserName("ann");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    harness.server().hangUp(c.path, 0.1);
    bool warm = false;
    // Both channels are warmed up because the cases use either one. A request on a reused
    // connection is where an HTTP transport is most tempted to resend.
    harness.platform().encoded().PostCouponURL("warm/up", JMJson::object(), [&](const auto&) { warm = true; },
                                               [&](const std::string&) { warm = true; });
    harness.platform().plain().PostWithURLString("warm/up", JMJson::object(), [](const JMJson&) {},
                                                 [](const std::string&) {});
    ASSERT_TRUE(harness.waitFor(warm));
    // Waits for the plain channel's reply as well, which the warm flag does not cover.
    ASSERT_TRUE(harness.settle());
    int failures = 0;
    c.send(harness, [&failures] { ++failures; });
    // Runs until nothing is outstanding, so that a second attempt or a second failure would have
    // arrived before the counts are checked.
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(requestsFor(harness, c.path), 1u);
    EXPECT_EQ(failures, 1);
    // The harness is shared by all cases, so the log is emptied for the next one.
    harness.server().clearLog();
  }
}

// The store's receipt check goes through the same transport.
TEST(AccountUnansweredPost, ReceiptCheckReachesTheServerOnce) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  harness.server().hangUp("verify", 0.1);
  JMAccountHttp http(harness.mainQueue());
  auto post = [&](const std::string& path) {
    JMHttpRequest request;
    request.url = harness.server().base() + path;
    request.body = "receipt-data=abc";
    request.contentType = "application/x-www-form-urlencoded";
    // The reply is shared with the callback, so an answer that comes after the wait has timed out
    // still has somewhere valid to go.
    auto reply = std::make_shared<std::optional<JMHttpReply>>();
    http.send(std::move(request), [reply](JMHttpReply r) { *reply = std::move(r); });
    EXPECT_TRUE(harness.mainQueue().runUntil([&] { return reply->has_value(); }, std::chrono::seconds(10)));
    return reply->value_or(JMHttpReply{});
  };
  // This answered request goes first so that the receipt check runs on a transport already in use.
  EXPECT_TRUE(post("warm/up").answered);
  JMHttpReply lost = post("verify");
  // A lost request still calls back, with answered false and an error text, so the caller is not
  // left waiting.
  EXPECT_FALSE(lost.answered);
  EXPECT_FALSE(lost.error.empty());
  EXPECT_EQ(requestsFor(harness, "verify"), 1u);
}

} // namespace
} // namespace zelo
