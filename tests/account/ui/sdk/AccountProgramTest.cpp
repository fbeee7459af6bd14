// The account road in the morix program: a game script calls "JSBridge",
// which reaches the channel SDK stand-in, the channel plug-in and the
// facade; the loopback account server also stands in for the statistics
// service and sees what arrives.
#include "FakeAccountServer.h"
#include "ScratchBundle.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// Takes value by copy to escape it in place, since a bare < such as the one in the shift table
// would break the XML. The search resumes at the replaced spot and moves on, because &lt; itself
// holds no <: a<b becomes a&lt;b.
std::string entry(const std::string& key, std::string value) {
  for (size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at)) value.replace(at, 1, "&lt;");
  return "<key>" + key + "</key><string>" + value + "</string>";
}

// A scratch bundle whose settings send both account and statistics requests to one loopback
// server, so a single log shows them all. The constructor writes the server's port into the
// bundle, so dir and server are declared first. Script the replies, then call run, then read
// events.
struct AccountBundle {
  test::ScratchDir dir;
  test::FakeAccountServer server;
  std::string bundle;

  AccountBundle() {
    // The bare origin without the account base path, so statistics requests are logged under /v2/.
    std::string root = "http://127.0.0.1:" + std::to_string(server.port());
    bundle = test::scratchBundle(
        dir, {{"config.ini", "gameID=g77\nThreadMode=2\n"},
              {"BX.plist", plist(entry("BEXORA_GAMEID", "g77") + entry("BEXORA_APPID", "a5") +
                                 entry("BEXORA_SERVER", server.base()) + entry("BEXORA_CODEC_TABLE", test::kTestTable))},
              {"Info.plist", plist(entry("TQGameId", "p1") + entry("TQStatsServer", root) +
                                   entry("TQChannelCode", "tarvolo"))},
              {"ChannelSDK.plist", plist(entry("ProductKey", "40718352") + entry("ProductCode", "8147") +
                                         entry("channelshortname", "abc"))}});
  }
  // Data and cache go into dir, which keeps one bundle's state apart from another's. extra is
  // appended as it stands, so the caller quotes what needs quoting, such as a URL with & in it.
  std::string run(const std::string& extra, int frames) {
    std::string game = std::string(MORIX_TEST_DATA_DIR) + "/games/account";
    return test::runProgram("XDG_DATA_HOME=" + dir.file("data") + " " + MORIX_PROGRAM,
                            game + " --bundle " + bundle + " --cache " + dir.file("cache") + " --frames " +
                                std::to_string(frames) + " " + extra);
  }
  // Compares the full logged path, base included, and keeps the log's order, so index 0 is the
  // earliest entry.
  std::vector<JMJson> events(const std::string& path) {
    std::vector<JMJson> found;
    for (const JMJson& request : server.log())
      if (request["path"] == path) found.push_back(request["params"]);
    return found;
  }
};

TEST(AccountProgram, AGameReportsItsRoleAndPaysThroughTheBridge) {
  AccountBundle b;
  // Scripted before the run, because the requests come while the program is running.
  b.server.reply("User/setRole", {{"code", 1}});
  b.server.reply("login/quickCode", {{"z", 1}, {"tk", "token-9"}});
  std::string output = b.run("--open-url 'BexoraAliPaySchemeg77://BEX_QUICK&ann&c0de'", 150);
  // The script must reach DONE within the 150 frames; otherwise the checks below would judge an
  // unfinished run.
  ASSERT_NE(output.find("[alert] DONE"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] ESCAPE ok"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] CHANNEL 100007"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] LOGOUT"), std::string::npos) << output;
  // The lengths are those of ProductKey 40718352 and ProductCode 8147 in the bundle.
  EXPECT_NE(output.find("channel: init (key of 8, code of 4 characters)"), std::string::npos) << output;
  EXPECT_NE(output.find("初始化成功"), std::string::npos) << output;
  // The fraction of the order's amount reaches the pay centre.
  EXPECT_NE(output.find("loadToPayVCWithroleid money 6.50"), std::string::npos) << output;
  EXPECT_NE(output.find("loadToPayVCWithroleid money 0.00"), std::string::npos) << output;
  EXPECT_NE(output.find("信息不全"), std::string::npos) << "the role without a zone is not sent";

  auto roles = b.events("/sdkapicoupon2/User/setRole");
  // Fatal on a wrong count, since the lines below index the entry.
  ASSERT_EQ(roles.size(), 1u) << b.server.log().dump();
  EXPECT_EQ(roles[0]["c"], "r1");
  EXPECT_EQ(roles[0]["x"], "North");
  auto quick = b.events("/sdkapicoupon2/login/quickCode");
  ASSERT_EQ(quick.size(), 1u);
  // The part of the opened URL after its last &.
  EXPECT_EQ(quick[0]["b"], "c0de");

  auto init = b.events("/v2/sdk_init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0]["real_channel_code"], "1200");
  auto logins = b.events("/v2/user_login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["type"], "start");
  auto statRoles = b.events("/v2/role");
  // The statistics side gets two roles although the account server got one; the second arrives
  // with an empty server_name.
  ASSERT_EQ(statRoles.size(), 2u);
  EXPECT_EQ(statRoles[0]["type"], "create");
  EXPECT_EQ(statRoles[1]["type"], "set");
  EXPECT_EQ(statRoles[1]["server_name"], "");
  auto pays = b.events("/v2/pay");
  ASSERT_EQ(pays.size(), 2u);
  // Amounts travel as text with six decimals, so the 6.50 printed above arrives as 6.500000.
  EXPECT_EQ(pays[0]["amount"], "6.500000");
  EXPECT_EQ(pays[0]["count"], "1");
  EXPECT_EQ(pays[0]["good_id"], "gem.6");
  EXPECT_EQ(pays[0]["order_id"].get<std::string>().size(), 32u);
  // Two payments in one run must not share an order id.
  EXPECT_NE(pays[0]["order_id"], pays[1]["order_id"]);
}

} // namespace
} // namespace zelo
