/*
 * Runs the account module's HTTP clients against a fake server: the encoded channel, whose replies
 * pass through the table codec, the plain form channel and the gzip JSON client. The usual pattern
 * is to script a reply, start a request, then pump the main queue until a callback has set a flag
 * captured by reference. The reply has to be scripted before the request starts, and the captured
 * locals must stay alive until the wait is over. One test needs no server, because it checks which
 * addresses may be fetched at all.
 */
#include "AccountHarness.h"
#include "QZVNetTool.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelo {
namespace {

using test::AccountHarness;

TEST(AccountChannels, EncodedRepliesThatDoNotDecodeArriveAsNothing) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  NetWorkManager& encoded = harness.platform().encoded();
  harness.server().replyRaw("x/raw", "not a wire body");
  bool done = false;
  // Starts out holding an object, so the check below passes only if the success callback ran and
  // assigned an empty optional. The failure callback sets done alone and would leave the object in
  // place.
  std::optional<JMJson> got = JMJson::object();
  encoded.PostCouponURL("x/raw", {{"a", 1}}, [&](const std::optional<JMJson>& reply) { got = reply, done = true; },
                        [&](const std::string&) { done = true; });
  ASSERT_TRUE(harness.waitFor(done));
  EXPECT_FALSE(got);

  harness.server().replyEmpty("x/empty");
  done = false;
  std::string error;
  // The two bad bodies end differently: one that does not decode reaches the success callback as
  // an empty optional, while a missing one reaches the failure callback with a text.
  encoded.PostCouponURL("x/empty", JMJson::object(), [&](const std::optional<JMJson>&) { done = true; },
                        [&](const std::string& e) { error = e, done = true; });
  ASSERT_TRUE(harness.waitFor(done));
  EXPECT_FALSE(error.empty()) << "no body is a failure";

  // A value that cannot be written as JSON still sends, with an empty body.
  done = false;
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. Either callback may end the wait, since
  // the check is on what the server received.
  encoded.PostCouponURL("x/bad", {{"a", std::string("\xff\xfe")}}, [&](const std::optional<JMJson>&) { done = true; },
                        [&](const std::string&) { done = true; });
  ASSERT_TRUE(harness.waitFor(done));
  EXPECT_EQ(harness.server().lastRequest("x/bad")["params"], JMJson({{"__undecodable__", true}}));
}

TEST(AccountChannels, PlainChannelMethods) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  QZVFormNetTool& plain = harness.platform().plain();
  harness.server().reply("q/get", {{"a", 1}, {"c", {1, 2}}});
  bool done = false;
  JMJson got;
  // This method takes a complete address, hence base(), while PostWithURLString further down is
  // given just a path.
  plain.requestWithURLString(harness.server().base() + "q/get", {{"k", "v w"}, {"n", 2}}, QZVFormNetTool::Get,
                             [&](const JMJson& reply) { got = reply, done = true; },
                             [&](const std::string&) { done = true; });
  ASSERT_TRUE(harness.waitFor(done));
  EXPECT_EQ(got, JMJson({{"a", 1}, {"c", {1, 2}}}));
  JMJson sent = harness.server().lastRequest("q/get");
  EXPECT_EQ(sent["method"], "GET");
  // Query values travel as text, so the integer 2 comes back as "2", and the space in "v w" has to
  // survive URL encoding.
  EXPECT_EQ(sent["params"], JMJson({{"k", "v w"}, {"n", "2"}}));

  bool called = false;
  plain.requestWithURLString(harness.server().base() + "q/two", {{"k", "v"}}, 2,
                             [&](const JMJson&) { called = true; }, [&](const std::string&) { called = true; });
  // No callback marks a request that was never sent, so the test drains for a fixed time before
  // checking that nothing happened.
  harness.drainFor(300);
  EXPECT_FALSE(called);
  EXPECT_TRUE(harness.server().lastRequest("q/two").is_null()) << "method 2 sends nothing";

  harness.server().replyRaw("q/html", "<html>oops</html>");
  done = false;
  std::string error;
  plain.PostWithURLString("q/html", JMJson::object(), [&](const JMJson&) { done = true; },
                          [&](const std::string& e) { error = e, done = true; });
  ASSERT_TRUE(harness.waitFor(done));
  EXPECT_FALSE(error.empty());
}

TEST(AccountChannels, OnlyHttpsOrLoopbackAddressesAreFetched) {
  // The http cases turn on the whole host name. "127.0.0.1.example" begins like the loopback
  // address but is another host, so a prefix match would let it through. Loopback does not excuse
  // another scheme: ftp is refused there too.
  const std::pair<const char*, bool> cases[] = {
      {"https://account.example/sdkapicoupon2/", true}, {"http://account.example/sdkapicoupon2/", false},
      {"http://127.0.0.1:8/x", true},                   {"http://localhost/x", true},
      {"http://[::1]:9/x", true},                        {"ftp://127.0.0.1/x", false},
      {"http://127.0.0.1.example/x", false},             {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(JMAccountHttp::isAllowedAddress(url), allowed) << url;

  JMMainQueue queue;
  JMAccountHttp http(queue);
  DecodeGzipBase64 codec(test::kTestTable);
  NetWorkManager encoded(http, codec, "http://account.example/sdkapicoupon2/");
  bool done = false;
  std::string error;
  encoded.PostCouponURL("login/dologin", JMJson::object(), [&](const std::optional<JMJson>&) { done = true; },
                        [&](const std::string& e) { error = e, done = true; });
  ASSERT_TRUE(queue.runUntil([&] { return done; }, std::chrono::seconds(10)));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(AccountChannels, PlainGzipClientKeepsEachRequestsCallbacks) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  DecodeGzipBase64 codec(test::kTestTable);
  JMAccountHttp http(harness.mainQueue());
  QZVNetTool tool(http, codec);
  harness.server().replyGzipJson("g/one", {{"n", 1}});
  std::vector<std::string> seen;
  tool.POST(harness.server().base() + "g/one", {{"a", 1}},
            [&](const std::optional<JMJson>& reply) { seen.push_back("first:" + (reply ? reply->dump() : "none")); },
            [&](const std::string&) { seen.push_back("first:failed"); });
  // Loopback passes the address check, so this request fails on connecting to port 1, where no
  // server is expected to listen.
  tool.POST("http://127.0.0.1:1/none", JMJson::object(),
            [&](const std::optional<JMJson>&) { seen.push_back("second:ok"); },
            [&](const std::string&) { seen.push_back("second:failed"); });
  harness.mainQueue().runUntil([&] { return seen.size() >= 2; }, std::chrono::seconds(10));
  // Leaves time for a surplus callback to show up: a third entry in seen would break the
  // comparison below.
  harness.drainFor(100);
  // The two run side by side: either may end first.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"first:{\"n\":1}", "second:failed"})) << "one call each, to its own caller";
  EXPECT_EQ(harness.server().lastRequest("g/one")["params"], JMJson({{"a", 1}}));
}

} // namespace
} // namespace zelo
