/*
 * Exercises the payment API through the harness: which parameters orders, coin debits and queries
 * send, how the various reply shapes reach the callbacks, and what happens without a server or
 * without a player. Results are gathered in an Outcome that the callbacks fill by reference, and
 * most checks wait for it to be done before comparing its JSON value. Requests are checked through
 * the server's record of them. Where a callback must stay silent or a request must not be sent,
 * the test lets the harness settle before it looks.
 */
#include "AccountHarness.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;
using test::Outcome;

// Orders, top-ups and queries fail with a message alone. The Outcome must outlive the request,
// because the callback writes through a reference.
BXPayAPI::Message payFailedInto(Outcome& out) {
  return [&out](const JMJson& message) { out.set({"failed", message}); };
}

// For the coin, voucher and star debits, whose failures also carry a code: the recorded array then
// has a third element.
BXPayAPI::MessageAndCode failedWithCodeInto(Outcome& out) {
  return [&out](const JMJson& message, const JMJson& code) { out.set({"failed", message, code}); };
}

// The fields hold different values, so one sent under another's key shows up. The extension text
// contains '&' and '=', which would split a form body if they were not encoded.
BXPayOrder sampleOrder() {
  BXPayOrder order;
  order.money = "6.00";
  order.realMoney = "5.50";
  order.cid = "c1";
  order.orderNumber = "ON-1";
  order.discount = "0.50";
  order.payType = "zfbh5";
  order.roleId = "r1";
  order.serverId = "s1";
  order.productName = "Gems";
  order.productDesc = "60 gems";
  order.cpExtend = "ext&=1";
  return order;
}

TEST(BXPayAPI, OrdersAndDebitsCarryTheirParametersInOrder) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  BXPayAPI& pay = harness.platform().pay();
  harness.session().setUserName("ann");
  harness.session().setSubUserName("ann-2");
  Outcome out;
  // The reply is left unscripted and either callback ends the wait, as only the request matters
  // here.
  pay.doH5PayWithMoney(sampleOrder(), [&](const NotifyServer&) { out.set("ok"); }, payFailedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  JMJson sent = harness.server().lastRequest("H5pay/pay");
  EXPECT_EQ(sent["keys"], JMJson({"z", "p", "xx", "b", "cid", "c", "d", "e", "f", "x", "y", "j", "k", "tr", "l", "n", "os"}));
  // For this order "z" is the order's own pay type, and "n" must return the extension text
  // unchanged.
  EXPECT_EQ(sent["params"]["z"], "zfbh5");
  EXPECT_EQ(sent["params"]["n"], "ext&=1");
  EXPECT_EQ(sent["params"]["tr"], "ann-2");

  // Resetting the Outcome drops the done flag of the previous call, which would otherwise end the
  // next wait too early.
  out = Outcome();
  // The caller passes the path for this order, and the request is recorded under it. The keys
  // match the H5 order's, but the channel is the plain one.
  pay.doAlipayAppPayWithMoney(sampleOrder(), "Alipayapp/apppayios", [&](const AlipayInfo&) { out.set("ok"); },
                              payFailedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  sent = harness.server().lastRequest("Alipayapp/apppayios");
  EXPECT_EQ(sent["channel"], "plain");
  EXPECT_EQ(sent["keys"], JMJson({"z", "p", "xx", "b", "cid", "c", "d", "e", "f", "x", "y", "j", "k", "tr", "l", "n", "os"}));
  EXPECT_EQ(sent["params"]["n"], "ext&=1");

  out = Outcome();
  pay.doPtbPayWithMoney(sampleOrder(), [&](const PtbPay&) { out.set("ok"); }, failedWithCodeInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  sent = harness.server().lastRequest("Ttbpaynew/ttbnew");
  // Compared with the orders above, "c" and "n" are missing and "h" is added.
  EXPECT_EQ(sent["keys"], JMJson({"z", "p", "xx", "b", "cid", "d", "e", "f", "x", "y", "j", "k", "tr", "h", "l", "os"}));
  // The whole parameter object is searched as text, so the order number would be found under any
  // key.
  EXPECT_EQ(sent["params"].dump().find("ON-1"), std::string::npos) << "a coin debit sends no order number";

  out = Outcome();
  pay.doStarsPayWithMoney(sampleOrder(), [&](const DiscountPayWay&) { out.set("ok"); }, failedWithCodeInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  sent = harness.server().lastRequest("Ttbpaynew/starcoinpay");
  // The star debit sends its own fixed "xb" here although the sample order's pay type is "zfbh5".
  EXPECT_EQ(sent["params"]["z"], "xb");
  EXPECT_EQ(sent["params"]["os"], "ios");

  // An unset sub user name leaves "tr" out of the debit altogether, unlike the unset user name in
  // the query below, which is sent as an empty text.
  harness.session().setSubUserName(std::nullopt);
  out = Outcome();
  pay.doDjqPayWithMoney(sampleOrder(), [&](const DiscountPayWay&) { out.set("ok"); }, failedWithCodeInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_FALSE(harness.server().lastRequest("Ttbpaynew/djqpay")["params"].contains("tr"));
  harness.session().setUserName(std::nullopt);
  out = Outcome();
  pay.GetMyPtbMoneyWithsuccess([&](const GetMyPtbResult&) { out.set("ok"); }, payFailedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_EQ(harness.server().lastRequest("Ttbpay/getTTB")["params"], JMJson({{"z", "a5"}, {"b", ""}}))
      << "a query sends a missing user name as an empty text";
}

TEST(BXPayAPI, RepliesReachTheCallbacks) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  BXPayAPI& pay = harness.platform().pay();
  harness.session().setUserName("ann");
  auto notifyInto = [](Outcome& out) {
    return [&out](const NotifyServer& n) { out.set({"ok", n.url, n.messge}); };
  };
  // The cases below share these four calls, so one request can be tried against several replies.
  auto h5 = [&](Outcome& out) { pay.doH5PayWithMoney(sampleOrder(), notifyInto(out), payFailedInto(out)); };
  auto wx = [&](Outcome& out) { pay.doWxPayWithMoney(sampleOrder(), "wxh5/h5pay", notifyInto(out), payFailedInto(out)); };
  auto ptb = [&](Outcome& out) {
    pay.doPtbPayWithMoney(sampleOrder(), [&out](const PtbPay& p) { out.set({"ok", p.orderID, p.mesage}); },
                          failedWithCodeInto(out));
  };
  auto kefu = [&](Outcome& out) {
    pay.GetServiceQQAndPhonesuccess([&out](const HelpQQAndTel& h) { out.set({"ok", h.QQ}); }, payFailedInto(out));
  };
  struct Case {
    const char* name;
    const char* path;
    JMJson reply; // null: a body that does not decode
    std::function<void(Outcome&)> call;
    JMJson expected;
  };
  // Status 11 means that nothing is left to pay: it goes to the failure callback as the text "11",
  // whether the server sent text or a number, and the message "free" is dropped. The wx order has
  // no message on success, hence the null. A refused debit keeps its code as the number 3. The
  // customer service query accepts the text "1" alone: with the number 1 it fails and reports
  // "msg".
  const Case cases[] = {
      {"h5 order placed", "H5pay/pay", {{"z", 1}, {"b", "go"}, {"c", "https://pay/1"}}, h5, {"ok", "https://pay/1", "go"}},
      {"h5 order needs no payment", "H5pay/pay", {{"z", "11"}, {"b", "free"}}, h5, {"failed", "11"}},
      {"h5 order refused", "H5pay/pay", {{"z", 0}, {"b", "no"}}, h5, {"failed", "no"}},
      {"wx order placed", "wxh5/h5pay", {{"code", 1}, {"data", "https://wx/1"}}, wx, {"ok", "https://wx/1", nullptr}},
      {"wx order needs no payment", "wxh5/h5pay", {{"code", 11}, {"msg", "free"}}, wx, {"failed", "11"}},
      {"wx order refused", "wxh5/h5pay", {{"code", 0}, {"msg", "nope"}}, wx, {"failed", "nope"}},
      {"wx reply that does not decode", "wxh5/h5pay", nullptr, wx, {"failed", "服务器错误"}},
      {"coin debit refused", "Ttbpaynew/ttbnew", {{"z", 3}, {"c", "short"}}, ptb, {"failed", "short", 3}},
      {"coin debit done", "Ttbpaynew/ttbnew", {{"z", 1}, {"b", "o9"}, {"c", "paid"}}, ptb, {"ok", "o9", "paid"}},
      {"query with a numeric status", "Service/getkefu", {{"code", 1}, {"msg", "m"}}, kefu, {"failed", "m"}},
      {"query with the text status", "Service/getkefu", {{"code", "1"}, {"data", {{"b", "qq1"}}}}, kefu, {"ok", "qq1"}},
  };
  for (const Case& c : cases) {
    // A null reply marks the case whose body must not parse, so raw text is sent in place of JSON.
    if (c.reply.is_null()) {
      harness.server().replyRaw(c.path, "garbage");
    } else {
      harness.server().reply(c.path, c.reply);
    }
    Outcome out;
    c.call(out);
    ASSERT_TRUE(harness.waitFor(out.done)) << c.name;
    EXPECT_EQ(out.value, c.expected) << c.name;
  }

  // From the list of pay ways, the entry whose "z" is "2" supplies the answer: its "d" is handed
  // over, and the entry with 1 is passed over.
  harness.server().reply("pay/getPayWayios", {{"code", "1"}, {"data", {{{"z", 1}, {"d", "a"}}, {{"z", "2"}, {"d", "wanted"}}}}});
  Outcome out;
  pay.GetPayWayssuccess([&](const JMJson& d) { out.set(d); }, payFailedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_EQ(out.value, "wanted");

  // Now the list has no entry with "2". The call must then reach neither callback, not even the
  // one for failure.
  harness.server().reply("pay/getPayWayios", {{"code", "1"}, {"data", {{{"z", 1}, {"d", "a"}}}}});
  harness.server().reply("d", {{"code", "1"}, {"data", {{"f", "Game"}}}});
  // One flag serves the six callbacks of the next three calls, since none of them may run.
  bool called = false;
  pay.GetPayWayssuccess([&](const JMJson&) { called = true; }, [&](const JMJson&) { called = true; });
  pay.getGiffCodeForInfoid("1", [&](const JMJson&) { called = true; }, [&](const JMJson&) { called = true; });
  pay.GetGamePresentHtmlsuccess([&](const JMJson&) { called = true; }, [&](const JMJson&) { called = true; });
  out = Outcome();
  // This query does answer, and it hands over the reply's "data" object as it came.
  pay.getGameDetailInfosuccess([&](const JMJson& data) { out.set(data); }, payFailedInto(out));
  ASSERT_TRUE(harness.waitFor(out.done));
  EXPECT_EQ(out.value, JMJson({{"f", "Game"}}));
  // The finished detail query says nothing about the other three calls, so the harness must settle
  // before their silence is checked.
  ASSERT_TRUE(harness.settle());
  EXPECT_FALSE(called);
}

TEST(BXPayAPI, UnreachableServer) {
  AccountHarness harness(false);
  BXPayAPI& pay = harness.platform().pay();
  harness.session().setUserName("ann");
  // Three kinds of request meet the same dead connection. The debit reports a message and the code
  // "501", the top-up the same message without a code, and the query a different message.
  Outcome debit;
  pay.doPtbPayWithMoney(sampleOrder(), [&](const PtbPay&) { debit.set("ok"); }, failedWithCodeInto(debit));
  Outcome order;
  pay.doBuyPtbByAlipayWithMoney("10", [&](const AlipayInfo&) { order.set("ok"); }, payFailedInto(order));
  Outcome query;
  pay.GetMyDiscountMoneyWithsuccess([&](const GetMyDiscountResult&) { query.set("ok"); }, payFailedInto(query));
  ASSERT_TRUE(harness.waitFor(query.done));
  EXPECT_EQ(debit.value, JMJson({"failed", "服务器错误", "501"}));
  EXPECT_EQ(order.value, JMJson({"failed", "服务器错误"}));
  EXPECT_EQ(query.value, JMJson({"failed", "无法连接服务器"}));
}

// After a logout no order, debit or top-up goes out under the empty
// account: each is refused at once, unsent.
TEST(BXPayAPI, NoMoneyRequestIsSentWithoutAPlayer) {
  // The server is running here, so that a request sent by mistake would be recorded.
  AccountHarness harness;
  BXPayAPI& pay = harness.platform().pay();
  // An empty name, not an unset one, is what a logout leaves in the session.
  harness.session().setUserName("");
  auto notified = [](Outcome& out) { return [&out](const NotifyServer&) { out.set("ok"); }; };
  auto alipay = [](Outcome& out) { return [&out](const AlipayInfo&) { out.set("ok"); }; };
  auto debited = [](Outcome& out) { return [&out](const DiscountPayWay&) { out.set("ok"); }; };
  // The path serves as a label for failures; the call beside it is what gets tested. A new kind of
  // order, debit or top-up belongs in this list.
  const std::vector<std::pair<const char*, std::function<void(Outcome&)>>> requests = {
      {"H5pay/pay", [&](Outcome& o) { pay.doH5PayWithMoney(sampleOrder(), notified(o), payFailedInto(o)); }},
      {"wxh5/h5pay", [&](Outcome& o) { pay.doWxPayWithMoney(sampleOrder(), "wxh5/h5pay", notified(o), payFailedInto(o)); }},
      {"Alipayapp/apppayios",
       [&](Outcome& o) { pay.doAlipayAppPayWithMoney(sampleOrder(), "Alipayapp/apppayios", alipay(o), payFailedInto(o)); }},
      {"Alipay/alipay", [&](Outcome& o) { pay.doBuyPtbByAlipayWithMoney("10", alipay(o), payFailedInto(o)); }},
      {"Wxh5ptb/wxpay", [&](Outcome& o) { pay.doBuyPtbByWxWithMoney("10", notified(o), payFailedInto(o)); }},
      {"Ttbpaynew/ttbnew",
       [&](Outcome& o) { pay.doPtbPayWithMoney(sampleOrder(), [&o](const PtbPay&) { o.set("ok"); }, failedWithCodeInto(o)); }},
      {"Ttbpaynew/djqpay", [&](Outcome& o) { pay.doDjqPayWithMoney(sampleOrder(), debited(o), failedWithCodeInto(o)); }},
      {"Ttbpaynew/starcoinpay", [&](Outcome& o) { pay.doStarsPayWithMoney(sampleOrder(), debited(o), failedWithCodeInto(o)); }},
  };
  for (const auto& [path, send] : requests) {
    SCOPED_TRACE(path);
    Outcome out;
    send(out);
    // There is no wait before this check: the failure callback has to run inside the call itself.
    EXPECT_TRUE(out.done) << "refused at once";
    // Index 1 is the message in both failure shapes, with or without a code after it.
    EXPECT_EQ(out.value[1], "未登录");
  }
  // Settling first gives a request sent by mistake the time to reach the log, which must then
  // still be empty.
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.server().log(), JMJson::array());
}

} // namespace
} // namespace zelo
