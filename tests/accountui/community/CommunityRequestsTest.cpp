/*
 * Checks what the community API puts on the wire and how a comment record is read from a reply. A
 * table of calls runs one at a time against the account server, and the server's log gives back
 * the channel, key order and values of each. Further tests cover transport failures on both
 * channels and the comment model's loose parsing and cached header height.
 */
#include "AccountHarness.h"
#include "BXCommunityAPI.h"
#include "BXPingModel.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

TEST(BXCommunityAPI, RequestsCarryTheirParametersInOrder) {
  AccountHarness harness;
  ASSERT_GT(harness.server().port(), 0);
  harness.session().setUserName("ann");
  BXCommunityAPI api(harness.platform().plain(), harness.platform().encoded(), harness.session());
  // keys is compared as a whole, so a missing, extra or moved key fails the case. someParams names
  // only the values worth checking and ignores the rest.
  struct Case {
    const char* path;
    std::function<void(BXCommunityAPI::Reply, BXCommunityAPI::Failed)> call;
    const char* channel;
    JMJson keys;
    JMJson someParams;
  };
  // Claiming a gift is the one call on the encoded channel, and its 41 stays a number, while plain
  // parameters arrive as text: gifts(2) sends "2". The two commit rows differ in pid: null leaves
  // the key out, 77 puts it before cpsId.
  const Case cases[] = {
      {"Sdkdetail/fuli", [&](auto r, auto f) { api.welfare(r, f); }, "plain",
       {"username", "gid", "cpsId", "appid"}, {{"username", "ann"}, {"gid", "g7"}, {"appid", "a5"}}},
      {"Sdkdetail/card", [&](auto r, auto f) { api.gifts(2, r, f); }, "plain", {"appid", "gid", "username", "lx"},
       {{"lx", "2"}}},
      {"Card/receive", [&](auto r, auto f) { api.claimGift(41, r, f); }, "encoded", {"cardid", "username"},
       {{"cardid", 41}, {"username", "ann"}}},
      {"Sdkdetail/gameActivity", [&](auto r, auto f) { api.activities(3, r, f); }, "plain",
       {"username", "gid", "cpsId", "appid", "type", "pagecode"}, {{"type", "ios"}, {"pagecode", "3"}}},
      {"Server/lists2", [&](auto r, auto f) { api.servers(1, r, f); }, "plain", {"gid", "pagecode"},
       {{"pagecode", "1"}}},
      {"Sdkdetail/gonglue", [&](auto r, auto f) { api.guides(2, r, f); }, "plain",
       {"username", "gid", "cpsId", "type", "appid", "pagecode"}, {{"pagecode", "2"}}},
      {"Sdkcomments/get", [&](auto r, auto f) { api.comments(1, 1, r, f); }, "plain",
       {"appid", "gid", "username", "cpsId", "px", "pagecode"}, {{"px", "1"}}},
      {"Sdkcomments/listscomments", [&](auto r, auto f) { api.replies(77, 2, r, f); }, "plain",
       {"appid", "gid", "username", "cpsId", "comments_id", "pagecode"}, {{"comments_id", "77"}}},
      {"Sdkcomments/commit", [&](auto r, auto f) { api.commit("好😠", nullptr, r, f); }, "plain",
       {"gid", "username", "appid", "content", "cpsId"}, {{"content", "好😠"}}},
      {"Sdkcomments/commit", [&](auto r, auto f) { api.commit("re", 77, r, f); }, "plain",
       {"gid", "username", "appid", "content", "pid", "cpsId"}, {{"pid", "77"}}},
      {"Sdkcomments/good", [&](auto r, auto f) { api.like("77", r, f); }, "plain",
       {"username", "appid", "comments_id"}, {{"comments_id", "77"}}},
  };
  for (const Case& c : cases) {
    bool done = false;
    // Either callback ends the wait, because the request is under test and not the reply. done is
    // captured by reference and lives for one round, so the wait must finish before the next.
    c.call([&](const JMJson&) { done = true; }, [&] { done = true; });
    ASSERT_TRUE(harness.waitFor(done)) << c.path;
    // Two cases share the commit path, so a request has to be read back before the next call is
    // made.
    JMJson sent = harness.server().lastRequest(c.path);
    EXPECT_EQ(sent["channel"], c.channel) << c.path;
    EXPECT_EQ(sent["keys"], c.keys) << c.path;
    for (const auto& [key, value] : c.someParams.items()) EXPECT_EQ(sent["params"][key], value) << c.path << " " << key;
  }
}

TEST(BXCommunityAPI, ATransportFailureReachesTheFailureCallback) {
  AccountHarness harness(false);
  BXCommunityAPI api(harness.platform().plain(), harness.platform().encoded(), harness.session());
  bool failed = false;
  // The success callback does nothing, so a reply delivered there would leave the flag false and
  // fail the wait. welfare covers the plain channel and claimGift the encoded one.
  api.welfare([](const JMJson&) {}, [&] { failed = true; });
  EXPECT_TRUE(harness.waitFor(failed));
  bool claimFailed = false;
  api.claimGift(1, [](const JMJson&) {}, [&] { claimFailed = true; });
  EXPECT_TRUE(harness.waitFor(claimFailed));
}

// Numbers and strings are mixed on purpose: good "4" is read as 4, and goldcoin 50 as "50".
TEST(BXPingModel, ReadsTheReplyLooselyAndMeasuresTheHeaderOnce) {
  auto model = BXPingModel::modelWithDic(
      {{"id", 12}, {"full_name", "Ann"}, {"content", "hi"}, {"good", "4"}, {"isgood", 1}, {"level", "2"},
       {"goldcoin", 50}, {"paypic", {{"pic", "https://x/p.png"}}}, {"vippic", ""}});
  EXPECT_EQ(model->Id, 12);
  EXPECT_EQ(model->good, 4);
  EXPECT_EQ(model->level, 2);
  EXPECT_EQ(model->goldcoin, "50");
  EXPECT_EQ(model->paypic["pic"], "https://x/p.png");
  auto empty = BXPingModel::modelWithDic(JMJson::object());
  EXPECT_TRUE(empty->paypic.empty());
  double oneLine = empty->headH(375);
  EXPECT_GT(oneLine, 147.5) << "an empty comment still measures one line";
  EXPECT_EQ(model->headH(375), oneLine) << "one short line either way";
  auto longer = BXPingModel::modelWithDic({{"content", std::string(400, 'w')}});
  EXPECT_GT(longer->headH(375), oneLine);
  // At width 100 the 400 letters would need more lines, so equal heights show that the value for
  // 375 was reused. A model laid out at a new width keeps its old height.
  EXPECT_EQ(longer->headH(100), longer->headH(375)) << "kept once computed";
}

} // namespace
} // namespace zelo
