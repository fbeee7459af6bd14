// Every account request answered by a broken or hostile server: wrong types,
// missing fields, huge numbers, long texts, non-JSON and truncated bodies.
// Each request must end in exactly one of its callbacks and nothing may throw.
#include "AccountHarness.h"
#include "AlipayInfo.h"
#include "BXCouponsModel.h"
#include "DiscountPayWay.h"
#include "GameDetail.h"
#include "GetMyDiscountResult.h"
#include "GetMyPtbResult.h"
#include "GetNotice.h"
#include "HelpQQAndTel.h"
#include "JMLooseRead.h"
#include "JMPayWays.h"
#include "LoginResult.h"
#include "NotifyServer.h"
#include "OrderRecords.h"
#include "PayWay.h"
#include "PtbPay.h"
#include "QuickPay.h"
#include "RegisterResult.h"
#include "WeiXinInfo.h"
#include "rzResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <vector>

namespace zelo {
namespace {

using test::AccountHarness;
using test::Outcome;

// The field names that hostileReplies() fills with bad values. A key that a model starts to read
// has to be added here, or these tests never give it a bad value.
const char* const kReplyKeys[] = {"z",  "a",    "b",   "c",   "d",    "e",     "f",   "x",    "tk",   "url",
                                  "sid", "frz", "nrz", "lmit", "rz",  "ic",    "isck", "code", "msg",  "data",
                                  "memo", "ttb", "djq", "xingbi", "discount", "lists", "now_page", "total_page"};

// Each value breaks a different assumption of a reader: a wrong container, null, a boolean, an
// HTML error page as text, doubles far outside the range of float, an unsigned integer above the
// signed range, the lowest signed integer, a negative number, a text of 4096 characters, and
// nested arrays with mixed elements.
std::vector<JMJson> poisons() {
  return {JMJson::array(),
          JMJson::object(),
          JMJson(nullptr),
          JMJson(true),
          JMJson("<html><body>502</body></html>"),
          JMJson(1e308),
          JMJson(-1e308),
          JMJson(std::numeric_limits<std::uint64_t>::max()),
          JMJson(std::numeric_limits<std::int64_t>::min()),
          JMJson(-1),
          JMJson(std::string(1 << 12, 'x')),
          JMJson::array({JMJson::array({JMJson::array()}), nullptr, "1"})};
}

// Objects whose every key holds one poison, once with the status keys failing
// and once with them saying yes so the success paths read the poison too.
std::vector<JMJson> hostileReplies() {
  // The first four replies are not objects. Each of the twelve poisons then adds three objects,
  // which makes 40 replies in all.
  std::vector<JMJson> replies = {JMJson("oops"), JMJson(7), JMJson::array({1, "2", nullptr}), JMJson(nullptr)};
  for (const JMJson& poison : poisons()) {
    JMJson object = JMJson::object();
    for (const char* key : kReplyKeys) object[key] = poison;
    replies.push_back(object);
    // Works on a copy, so the reply pushed just before keeps the poison in its status keys too.
    JMJson accepted = object;
    // Only these three keys change to "1". The rest still hold the poison, so code that goes on
    // after a yes reads bad values.
    accepted["z"] = accepted["a"] = accepted["code"] = "1";
    replies.push_back(accepted);
    // Makes the lists real arrays, so a reader that checks only for an array goes on to its
    // elements: first the bare poison, then an object with the poison under each key.
    accepted["data"] = accepted["lists"] = JMJson::array({poison, object});
    replies.push_back(accepted);
  }
  return replies;
}

// Sent as they stand, without the encoding that reply() applies. They include JSON cut off after a
// colon, a bare null, which is valid JSON but no object, and a run of brackets that are never
// closed.
const char* const kRawBodies[] = {
    "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head></html>",
    "{\"z\":\"1\",\"b\":",
    "H4sIAAAAAAAA/garbage==",
    "null",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
};

using Start = std::function<void(JMAccountPlatform&, Outcome&)>;

// One account call to try: name goes into the failure message, and start launches the call with
// callbacks that write to the given Outcome.
struct Request {
  const char* name;
  Start start;
};

// The returned lambda takes any arguments, so the same one serves as success and as failure
// callback whatever their signatures. Both share one Outcome, so a success followed by a failure
// counts as a second answer just as two successes do. It keeps a reference, so the Outcome must
// outlive the request.
auto answered(Outcome& out) {
  return [&out](auto&&...) {
    EXPECT_FALSE(out.done) << "a request answered twice";
    out.set("answered");
  };
}

std::vector<Request> requests() {
  // A local, so the payment entries capture it by value: their lambdas run after this function has
  // returned.
  BXPayOrder order{"6", "6", "c1", "o1", "1", "2", "r", "s", "p", "d", "x"};
  return {
      {"phone login",
       [](JMAccountPlatform& p, Outcome& o) { p.login().doPhoneYzmLoginWithNumber("1", "2", answered(o), answered(o)); }},
      {"token login", [](JMAccountPlatform& p, Outcome& o) { p.login().doNoPwdLoginWithSuccess(answered(o), answered(o)); }},
      {"code", [](JMAccountPlatform& p, Outcome& o) { p.login().getSdkCodeWithNumber("1", "n", "8", answered(o), answered(o)); }},
      {"login", [](JMAccountPlatform& p, Outcome& o) { p.login().LonginWithUsername("n", "p", answered(o), answered(o)); }},
      {"register",
       [](JMAccountPlatform& p, Outcome& o) { p.login().registerNewWithUsername("n", "p", answered(o), answered(o)); }},
      {"real name",
       [](JMAccountPlatform& p, Outcome& o) { p.login().postRealNameToServerWithRealName("r", "i", answered(o), answered(o)); }},
      {"notice", [](JMAccountPlatform& p, Outcome& o) { p.login().GetNoticeWithSuccess(answered(o), answered(o)); }},
      {"role",
       [](JMAccountPlatform& p, Outcome& o) {
         // The role goes in as an object with a single field; the other requests take plain texts,
         // a prepared order or nothing but the callbacks.
         p.login().SetRoleInfoWithInfoDic(JMJson{{"roleId", "r"}}, answered(o), answered(o));
       }},
      {"ptb by alipay", [](JMAccountPlatform& p, Outcome& o) { p.pay().doBuyPtbByAlipayWithMoney("6", answered(o), answered(o)); }},
      {"ptb by wx", [](JMAccountPlatform& p, Outcome& o) { p.pay().doBuyPtbByWxWithMoney("6", answered(o), answered(o)); }},
      {"alipay app",
       [order](JMAccountPlatform& p, Outcome& o) {
         p.pay().doAlipayAppPayWithMoney(order, "pay/alipay", answered(o), answered(o));
       }},
      {"wx", [order](JMAccountPlatform& p, Outcome& o) { p.pay().doWxPayWithMoney(order, "pay/wx", answered(o), answered(o)); }},
      {"ptb pay", [order](JMAccountPlatform& p, Outcome& o) { p.pay().doPtbPayWithMoney(order, answered(o), answered(o)); }},
      {"djq pay", [order](JMAccountPlatform& p, Outcome& o) { p.pay().doDjqPayWithMoney(order, answered(o), answered(o)); }},
      {"stars pay", [order](JMAccountPlatform& p, Outcome& o) { p.pay().doStarsPayWithMoney(order, answered(o), answered(o)); }},
      {"ptb balance", [](JMAccountPlatform& p, Outcome& o) { p.pay().GetMyPtbMoneyWithsuccess(answered(o), answered(o)); }},
      {"djq balance", [](JMAccountPlatform& p, Outcome& o) { p.pay().GetMyDiscountMoneyWithsuccess(answered(o), answered(o)); }},
      {"service", [](JMAccountPlatform& p, Outcome& o) { p.pay().GetServiceQQAndPhonesuccess(answered(o), answered(o)); }},
      {"records", [](JMAccountPlatform& p, Outcome& o) { p.pay().payRecordsWithStatus("1", "1", answered(o), answered(o)); }},
      {"game detail", [](JMAccountPlatform& p, Outcome& o) { p.pay().getGameDetailInfosuccess(answered(o), answered(o)); }},
  };
}

// All requests (or the first few) go out at once; each must have answered
// once they all have.
void runAll(AccountHarness& harness, const std::string& what, size_t few = 0) {
  std::vector<Request> all = requests();
  // Zero means all twenty, and so does a number beyond the list. With few at 3 the phone login,
  // the token login and the code request remain, which keeps the runs with very large bodies
  // short.
  if (few > 0 && few < all.size()) all.resize(few);
  // A request still open after the wait answers later: its outcome must
  // outlive this call, so unanswered sets are kept to the end of the run.
  static std::list<std::vector<Outcome>> unanswered;
  // Sized once and never grown, because the callbacks hold references to its elements and a
  // reallocation would leave them dangling.
  std::vector<Outcome> outcomes(all.size());
  // Starts each request before the queue is pumped below, so their replies may be handled in any
  // order. That is why each has an Outcome of its own.
  for (size_t at = 0; at < all.size(); ++at) all[at].start(harness.platform(), outcomes[at]);
  bool allDone = false;
  // Returns as soon as the last outcome is done, or after 20 seconds. The condition also stores
  // its result in allDone, which decides below whether the outcomes must be kept.
  harness.mainQueue().runUntil(
      [&] {
        allDone = std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& out) { return out.done; });
        return allDone;
      },
      std::chrono::seconds(20));
  for (size_t at = 0; at < all.size(); ++at) {
    EXPECT_TRUE(outcomes[at].done) << all[at].name << " never answered " << what;
  }
  // Moving a vector hands over its buffer, so the elements stay at the same addresses and the
  // references in open callbacks remain valid. A copy would not do.
  if (!allDone) unanswered.push_back(std::move(outcomes));
}

TEST(HostileReplies, EveryRequestEndsInOneCallbackWhateverTheServerSays) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  // The name is set once, before the first reply, and checked after the last one. Many replies in
  // between carry texts under the keys a login reads, so a name taken over from any of them would
  // show at the end.
  harness.session().setUserName("ann");
  for (const JMJson& reply : hostileReplies()) {
    // "*" scripts the reply for whatever path is asked for, so one call covers all the requests of
    // the run.
    harness.server().reply("*", reply);
    // The reply's text labels the failure messages and is cut to 200 characters, since some
    // replies repeat a text of 4096 characters under each key.
    runAll(harness, reply.dump().substr(0, 200));
  }
  for (const char* body : kRawBodies) {
    harness.server().replyRaw("*", body);
    runAll(harness, body);
  }
  // 1 << 20 is 1,048,576 digits. Taken as JSON this is one well-formed number, far beyond any
  // numeric type.
  harness.server().replyRaw("*", std::string(1 << 20, '7'));
  runAll(harness, "(a megabyte of digits)");
  // Past the reply limit, sent as it is and as a small gzip body that
  // unpacks past it.
  std::string flood(JMAccountHttp::kMaxReplyBytes + 1024, '7');
  harness.server().replyRaw("*", flood);
  runAll(harness, "(a body past the limit)", 3);
  harness.server().reply("*", JMJson{{"z", "1"}, {"b", flood}});
  runAll(harness, "(a body unpacking past the limit)", 3);
  harness.server().replyEmpty("*");
  runAll(harness, "(empty body)");
  EXPECT_EQ(harness.session().userName(), "ann") << "no reply may rename the signed-in user";
}

TEST(HostileReplies, ModelsReadAnyValueWithoutThrowing) {
  // hostileReplies() holds the poisons mostly inside objects. Adding each of them bare as well
  // gives the models 52 values, among them arrays and plain numbers in place of a reply.
  std::vector<JMJson> values = hostileReplies();
  for (const JMJson& poison : poisons()) values.push_back(poison);
  for (const JMJson& reply : values) {
    SCOPED_TRACE(reply.dump().substr(0, 200));
    // A throw ends the whole block, so the readers after it are not tried for that value. The
    // trace names the value but not the reader that threw.
    EXPECT_NO_THROW({
      LoginResult::responseWithDic(reply);
      RegisterResult::responseWithDic(reply);
      rzResult::responseWithDic(reply);
      GetNotice::responseWithDic(reply);
      HelpQQAndTel::responseWithDic(reply);
      GameDetail::responseWithDic(reply);
      GetMyPtbResult::responseWithDic(reply);
      GetMyDiscountResult::responseWithDic(reply);
      AlipayInfo::responseWithDic(reply);
      NotifyServer::responseWithDic(reply);
      QuickPay::responseWithDic(reply);
      PtbPay::responseWithDic(reply);
      DiscountPayWay::responseWithDic(reply);
      WeiXinInfo::responseWithDic(reply);
      PayWay::responseWithDic(reply);
      OrderRecords::responseWithDic(reply);
      BXCouponsModel coupon = BXCouponsModel::initWithDictionary(reply);
      coupon.kindText();
      JMPayWays ways = JMPayWays::fromReply(reply);
      EXPECT_TRUE(std::isfinite(ways.discount));
      JMLooseRead::integer(reply);
      JMLooseRead::boolean(reply);
      JMLooseRead::text(reply);
    });
  }
}

TEST(HostileReplies, HugeAndOddNumbersReadAsBoundedValues) {
  // 1e308 is finite as a double but far above the largest float, about 3.4e38, and reads as 0
  // instead of infinity. "1e999" is too large even for a double, and "nan" reads as 0 too. The
  // values 2.5 and 0.75 are exact in binary, so comparing with == is sound.
  const std::pair<JMJson, float> floats[] = {
      {JMJson(1e308), 0.0f},  {JMJson(-1e308), 0.0f}, {JMJson("1e999"), 0.0f},
      {JMJson("nan"), 0.0f}, {JMJson("2.5"), 2.5f},   {JMJson(0.75), 0.75f},
  };
  for (const auto& [value, expected] : floats) EXPECT_EQ(JMPayWays::looseFloat(value), expected) << value.dump();
  // 18446744073709551615 goes in and 9223372036854775807 comes out; a plain conversion to signed
  // would give -1.
  EXPECT_EQ(JMLooseRead::integer(JMJson(std::numeric_limits<std::uint64_t>::max())),
            std::numeric_limits<long long>::max())
      << "an unsigned number past the signed range saturates";
  // Counts stay between 0 and 2147483647. Too large a number saturates when it comes as text or as
  // an unsigned integer, but the double 1e300 reads as 0, as do negative numbers and arrays.
  const std::pair<JMJson, int> counts[] = {
      {JMJson(-5), 0}, {JMJson("99999999999999999999"), 2147483647}, {JMJson(1e300), 0},
      {JMJson("12"), 12}, {JMJson::array({3}), 0}, {JMJson(std::numeric_limits<std::uint64_t>::max()), 2147483647},
  };
  for (const auto& [value, expected] : counts) EXPECT_EQ(JMLooseRead::count(value), expected) << value.dump();
}

} // namespace
} // namespace zelo
