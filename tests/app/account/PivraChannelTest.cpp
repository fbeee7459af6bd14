// The channel plug-in over the facade and the account platform, and the
// payment provider's package the program installs, against the loopback
// account server.
#include "AccountHarness.h"
#include "BXPayPlug.h"
#include "BexoraSDK.h"
#include "JMNotificationCenter.h"
#include "JMPayAppPackage.h"
#include "PivraChannel.h"
#include "PivraChannelRechargeNotiInfo.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// Wraps the entries in a minimal property list, used below both for the channel's configuration
// file and for the bundle's Info.plist. The entries go in as they stand, so they must already be
// well-formed XML.
std::string infoPlist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// The members are built from top to bottom and each leans on those above it: the facade takes the
// harness's platform and posts through the center, and the plug-in takes both. Keep this order
// when adding a member.
struct Sdk {
  AccountHarness harness;
  JMNotificationCenter center;
  BexoraSDK sdk{BexoraContext{harness.platform(), [this](const std::string& name) { center.post(name); },
                              harness.dir().path()}};
  PivraChannel plugin{sdk, center, harness.dir().path()};
  std::vector<std::pair<std::string, JMJson>> posted;

  // Observers are added once every member exists, so anything posted during construction is not
  // recorded. The lambda copies the name pointer because the loop variable is gone by the time a
  // notification arrives.
  Sdk() {
    for (const char* name : {IChannelPlugin::kLogin, IChannelPlugin::kLogout, IChannelPlugin::kRechargeResult,
                             IChannelPlugin::kInitDidFinished, BexoraSDK::kQuickLoginNotification})
      center.addObserver(name, [this, name](const JMJson& info) { posted.emplace_back(name, info); });
  }
};

TEST(JMPayAppPackage, PaymentAppReturnsReachThePaymentHandOver) {
  Sdk s;
  JMPayAppPackage::install([](const std::string&) {});
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  // This package never calls its completion, so the text checked below can only come from the
  // opened address. The "g7" given to doPay is also the ending of that address's scheme.
  plug.setPackage([](const std::string&, const std::string&, auto) {});
  std::string text;
  plug.doPay([&](unsigned, const std::string& result, const std::optional<JMPayError>&) { text = result; }, "g7");
  s.sdk.openURL("BexoraAliPaySchemeg7://safepay/?resultStatus=9000&memo=ok");
  EXPECT_EQ(text, "充值成功") << "the result went on to the hand-over";
  // The plug is shared and outlives this test, while the callback above writes to a local string.
  // The null callback, package and reader leave nothing of this test behind for the next one.
  plug.doPay(nullptr, "g7");
  plug.setPackage(nullptr);
  plug.setResultReader(nullptr);
}


TEST(PivraChannel, ChannelCodeFromStartConfigurationThenFile) {
  Sdk s;
  EXPECT_EQ(s.plugin.channelCode(), "977") << "no configuration at all";
  s.harness.dir().write("pivraChannel.cfg", infoPlist("<key>channel_type</key><string>55</string>"));
  EXPECT_EQ(s.plugin.channelCode(), "55");
  // The file is read anew for each question, so rewriting it changes the answer of the same
  // plug-in. A readable file without the channel type gives empty text, not the 977 of a missing
  // file.
  s.harness.dir().write("pivraChannel.cfg", infoPlist("<key>other</key><integer>3</integer>"));
  EXPECT_EQ(s.plugin.channelCode(), "");
  s.plugin.initWithDictionary({{"channel_type", "88"}});
  EXPECT_EQ(s.plugin.channelCode(), "88");
  ASSERT_FALSE(s.posted.empty());
  EXPECT_EQ(s.posted.back().second, JMJson({{"error", 0}, {"msg", "channel init success"}}));
}

// The older enciphered form: single DES over a keyed archive of the
// dictionary, with the key text a setting of the bundle.
TEST(PivraChannel, EncipheredConfigurationGivesItsChannelType) {
  Sdk s;
  std::string fixture = test::ScratchDir::read(std::string(MORIX_TEST_DATA_DIR) + "/account/pivraChannel-des.cfg");
  ASSERT_FALSE(fixture.empty());
  s.harness.dir().write("pivraChannel.cfg", fixture);
  EXPECT_EQ(s.plugin.channelCode(), "977") << "without the key the file reads as empty";
  s.harness.dir().write("Info.plist", infoPlist("<key>PivraChannelCfgKey</key><string>quindarel</string>"));
  EXPECT_EQ(s.plugin.channelCode(), "712");
  EXPECT_EQ(s.plugin.findConfigDict(), JMJson({{"channel_type", "712"}, {"orientationPotrait", "0"}}));
  // A wrong key ends like a missing one: the default 977, not an error or empty text.
  s.harness.dir().write("Info.plist", infoPlist("<key>PivraChannelCfgKey</key><string>wrongkey</string>"));
  EXPECT_EQ(s.plugin.channelCode(), "977");
  // DES works on blocks of 8 bytes; 13 bytes are one block and 5 left over, so nothing is returned
  // even with the right key.
  EXPECT_FALSE(PivraChannel::DES128DecryptData(fixture.substr(0, 13), "quindarel")) << "not whole blocks";
}

TEST(PivraChannel, LogoutClearsThePlayerAndPostsTheLogout) {
  Sdk s;
  s.plugin.cooperater().isLogin = true;
  // The logged-in state is set by hand, without a login, so the logout notification is the only
  // one recorded.
  s.plugin.helper().rzStatus = "2";
  EXPECT_EQ(s.plugin.realNameInfo(), JMJson({{"realName", true}, {"age", 10}, {"realResumeGame", true}, {"other", ""}}));
  s.plugin.helper().rzStatus = "1";
  EXPECT_EQ(s.plugin.realNameInfo()["age"], 20);
  EXPECT_EQ(s.plugin.logout(), 0);
  EXPECT_FALSE(s.plugin.cooperater().isLogin);
  EXPECT_EQ(s.plugin.realNameInfo(), JMJson({{"realName", false}, {"age", -1}, {"realResumeGame", true}, {"other", ""}}));
  ASSERT_EQ(s.posted.size(), 1u);
  EXPECT_EQ(s.posted[0].first, IChannelPlugin::kLogout);
  EXPECT_EQ(s.posted[0].second, JMJson({{"error", 0}, {"msg", "logout"}}));
}

TEST(PivraChannel, PayloadsAndSmallTables) {
  PivraChanneLoginNotifyInfo login = PivraChanneLoginNotifyInfo::info();
  login.uid = "ann";
  EXPECT_EQ(login.getNotifyDic(), JMJson({{"error", 0}, {"msg", "login success"}, {"userId", "ann"}}))
      << "an empty sign leaves sessionId out";
  PivraChannelRechargeNotiInfo recharge = PivraChannelRechargeNotiInfo::info();
  for (auto [state, error] : {std::pair{1L, 0}, {2L, -32}, {3L, -31}}) {
    recharge.state = state;
    EXPECT_EQ(recharge.getNotifyDic()["error"], error);
  }
  // Digits past the second decimal are cut, not rounded: "006.999" gives 6.99 where rounding would
  // give 7.00. Leading zeros go, and text that is no number counts as zero.
  for (auto [amount, money] : {std::pair{"6.5", "6.50"}, {"6", "6.00"}, {"006.999", "6.99"}, {"", "0.00"},
                               {"abc", "0.00"}, {"0.5", "0.50"}, {"12.30", "12.30"}})
    EXPECT_EQ(PivraChannel::moneyText(amount), money) << amount;
  // A part's key is its text before the first "=" and its value the text after the last one, so
  // "b=x=2" gives 2 and a bare "c" is its own value.
  EXPECT_EQ(PivraChannel::praramsDicFromAtEqualStr("a=1&b=x=2&c"), JMJson({{"a", "1"}, {"b", "2"}, {"c", "c"}}));
  using C = PivraChannelCooperater;
  JMJson allOff = {{"orientationPotrait", "0"}, {"orientationPotraitDown", "0"},
                   {"orientationHomeLeft", "0"}, {"orientationHomeRight", "0"}};
  // Switching all four directions off allows all of them: 2 + 4 + 8 + 16 = 30. Below, portrait and
  // home left give 2 + 16 = 18.
  EXPECT_EQ(C::intValueToInterfaceOrientationMask(allOff), 30u);
  EXPECT_EQ(C::intValueToInterfaceOrientationMask({{"orientationPotrait", "1"}, {"orientationHomeLeft", "1"}}), 18u);
  EXPECT_EQ(C::countOfUIinterfaceOrientationMask(30), 4);
  EXPECT_EQ(C::interfaceOrientationMaskToInterfaceOrientation(4), 2);
  // Mask 6 holds bits 2 and 4; the answer is 1, not the 2 that bit 4 gives alone.
  EXPECT_EQ(C::interfaceOrientationMaskToInterfaceOrientation(6), 1);
  EXPECT_EQ(C::interfaceOrientationMaskToInterfaceOrientation(16), 3);
}

} // namespace
} // namespace zelo
