#include "AccountHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelo {
namespace {

using test::AccountHarness;

constexpr double kSlowReplySeconds = 3;

// Four requests to an endpoint that answers in 3 s all reach the server
// before the first of them is answered, and all four answers come back.
TEST(AccountSideBySide, SlowRequestsAreInFlightTogether) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  harness.server().replyLate("slow/list", {{"a", 1}}, kSlowReplySeconds);
  int answered = 0;
  for (int i = 0; i < 4; ++i) {
    harness.platform().encoded().PostCouponURL(
        "slow/list", {{"page", i}}, [&](const std::optional<JMJson>& reply) { answered += reply.has_value(); },
        [](const std::string&) {});
  }
  ASSERT_TRUE(harness.mainQueue().runUntil([&] { return answered == 4; }, std::chrono::seconds(30)));
  std::vector<double> arrivals;
  for (const JMJson& entry : harness.server().log())
    if (entry.value("path", "") == "/sdkapicoupon2/slow/list") arrivals.push_back(entry.value("at", 0.0));
  ASSERT_EQ(arrivals.size(), 4u);
  auto [first, last] = std::minmax_element(arrivals.begin(), arrivals.end());
  EXPECT_LT(*last - *first, kSlowReplySeconds) << "a request waited for the reply of another";
}

// The online-time heartbeat sent while a screen's request hangs on a slow
// endpoint is answered first.
TEST(AccountSideBySide, HeartbeatIsNotHeldBackByASlowRequest) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  harness.server().replyLate("slow/page", {{"a", 1}}, kSlowReplySeconds);
  harness.server().reply("login/setTime", {{"z", -2}, {"b", "time is up"}});
  bool slowDone = false;
  harness.platform().encoded().PostCouponURL(
      "slow/page", JMJson::object(), [&](const std::optional<JMJson>&) { slowDone = true; },
      [&](const std::string&) { slowDone = true; });
  bool heartbeatDone = false;
  harness.platform().login().doUploadUserOlineTimeBlock([&](const JMJson&) { heartbeatDone = true; });
  ASSERT_TRUE(harness.waitFor(heartbeatDone));
  EXPECT_FALSE(slowDone) << "the heartbeat's answer waited for the slow request";
  EXPECT_TRUE(harness.waitFor(slowDone));
}

} // namespace
} // namespace zelo
