// The account road in the morix program: a game script calls "JSBridge",
// which reaches the channel SDK stand-in, the channel plug-in and the
// facade; the loopback account server also stands in for the statistics
// service and sees what arrives.
#include "AccountGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelo {
namespace {

// The game: every bridge call a game makes besides logging in.
const char* const kGame = R"(
var nasty = "it's \"q\" \\ / \n \r \t \b \f 中文 '";
var escaped = JSON.parse(bridge('JSONString:', [nasty])).v;
alert('ESCAPE ' + (eval("'" + escaped + "'") === nasty ? 'ok' : 'bad ' + escaped));
bridge('SDKInit');
bridge('UpdateUserInfo:', [JSON.stringify({
  setGameRoleID: 'r1', setGameRoleName: 'Ann', setServerID: 's1', setServerName: 'North',
  setGameUserLevel: '7', setVipLevel: '2', createRole: 1, initAndUp: 'init'})]);
bridge('UpdateUserInfo:', [JSON.stringify({
  setGameRoleID: 'r2', setGameRoleName: 'Bob', setServerID: 's1', setServerName: '', setGameUserLevel: '3'})]);
bridge('Recharge:', [JSON.stringify({
  setGoodsID: 'gem.6', setGoodsName: 'Gems', setCount: 2, setAmount: 6.5, setServerID: 's1', setGameRoleID: 'r1'})]);
bridge('Recharge:', ['not json']);
bridge('Logout');
alert('DONE');
)";

// Sorts requests by one field's text, so checks do not depend on arrival order.
void byField(std::vector<JMJson>& requests, const std::string& field) {
  std::sort(requests.begin(), requests.end(), [&](const JMJson& a, const JMJson& b) {
    return a.value(field, std::string()) < b.value(field, std::string());
  });
}

struct AccountBundle {
  test::ScratchDir dir;
  test::FakeAccountServer server;
  std::string bundle = test::scratchBundle(dir, test::accountBundleFiles(server));

  std::string run(const std::string& extra, int frames) {
    test::writeTree(dir.file("game"), "main.js", std::string(test::kRechargeManager) + kGame);
    return test::runProgram("XDG_DATA_HOME=" + dir.file("data") + " " + MORIX_PROGRAM,
                            dir.file("game") + " --bundle " + bundle + " --cache " + dir.file("cache") +
                                " --frames " + std::to_string(frames) + " " + extra);
  }
  std::vector<JMJson> events(const std::string& path) { return test::serverEvents(server, path); }
};

TEST(AccountProgram, AGameReportsItsRoleAndPaysThroughTheBridge) {
  AccountBundle b;
  b.server.reply("User/setRole", {{"code", 1}});
  b.server.reply("login/quickCode", {{"z", 1}, {"tk", "token-9"}});
  std::string output = b.run("--open-url 'BexoraAliPaySchemeg77://BEX_QUICK&ann&c0de'", 150);
  ASSERT_NE(output.find("[alert] DONE"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] ESCAPE ok"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] CHANNEL 100007"), std::string::npos) << output;
  EXPECT_NE(output.find("[alert] LOGOUT"), std::string::npos) << output;
  EXPECT_NE(output.find("channel: init (key of 8, code of 4 characters)"), std::string::npos) << output;
  EXPECT_NE(output.find("初始化成功"), std::string::npos) << output;
  // The fraction of the order's amount reaches the pay centre.
  EXPECT_NE(output.find("loadToPayVCWithroleid money 6.50"), std::string::npos) << output;
  EXPECT_NE(output.find("loadToPayVCWithroleid money 0.00"), std::string::npos) << output;
  EXPECT_NE(output.find("信息不全"), std::string::npos) << "the role without a zone is not sent";

  auto roles = b.events("/sdkapicoupon2/User/setRole");
  ASSERT_EQ(roles.size(), 1u) << b.server.log().dump();
  EXPECT_EQ(roles[0]["c"], "r1");
  EXPECT_EQ(roles[0]["x"], "North");
  auto quick = b.events("/sdkapicoupon2/login/quickCode");
  ASSERT_EQ(quick.size(), 1u);
  EXPECT_EQ(quick[0]["b"], "c0de");

  auto init = b.events("/v2/sdk_init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0]["real_channel_code"], "1200");
  auto logins = b.events("/v2/user_login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["type"], "start");
  // Statistics requests go out side by side: they may arrive in any order.
  auto statRoles = b.events("/v2/role");
  ASSERT_EQ(statRoles.size(), 2u);
  byField(statRoles, "type");
  EXPECT_EQ(statRoles[0]["type"], "create");
  EXPECT_EQ(statRoles[1]["type"], "set");
  EXPECT_EQ(statRoles[1]["server_name"], "");
  auto pays = b.events("/v2/pay");
  ASSERT_EQ(pays.size(), 2u);
  byField(pays, "good_id");
  std::swap(pays[0], pays[1]); // the order with goods first
  EXPECT_EQ(pays[0]["amount"], "6.500000");
  EXPECT_EQ(pays[0]["count"], "1");
  EXPECT_EQ(pays[0]["good_id"], "gem.6");
  EXPECT_EQ(pays[0]["order_id"].get<std::string>().size(), 32u);
  EXPECT_NE(pays[0]["order_id"], pays[1]["order_id"]);
}

} // namespace
} // namespace zelo
