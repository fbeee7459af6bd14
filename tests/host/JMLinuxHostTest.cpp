/*
 * Exercises the Linux host that stands between the engine and the platform, and the app delegate's
 * choice of window orientations. Alerts and commands for the main thread wait in the host's bridge
 * until drain() runs them, so the tests drain it themselves in place of a main loop. Other calls
 * answer directly or are recorded as request text, which the tests read back. Each host works on a
 * scratch directory as its cache root.
 */
#include "JMDeviceInfo.h"
#include "JMAppDelegate.h"
#include "JMLinuxHost.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

using zelo::JMLinuxHost;

namespace {

TEST(LinuxHost, AlertsShowOnTheMainThreadInOrder) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  host.alert("one");
  host.alert("two");
  // Nothing is shown until the bridge is drained; alert() itself only queues.
  EXPECT_TRUE(host.alertQueue().shown().empty());
  host.bridge().drain();
  EXPECT_EQ(host.alertQueue().shown(), (std::vector<std::string>{"one", "two"}));
}

TEST(LinuxHost, MainThreadCommandsReachTheHandler) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  std::vector<int> seen;
  // The handler appends to a local vector by reference, so seen must outlive the drain below that
  // calls it.
  host.setMainCmdHandler([&](int cmd, int a, int b) { seen.insert(seen.end(), {cmd, a, b}); });
  host.postCmdToMainThread(4459, 1, 2);
  host.bridge().drain();
  EXPECT_EQ(seen, (std::vector<int>{4459, 1, 2}));
}

TEST(LinuxHost, UuidPersistsUnderTheCacheRoot) {
  zelo::test::ScratchDir dir;
  // Each host is a temporary that is gone after its statement, so the second can't take the value
  // from the first one's memory. The usual text form of a UUID is 32 hex digits and 4 hyphens,
  // hence 36.
  std::string first = JMLinuxHost(dir.path()).vendorUUID();
  std::string second = JMLinuxHost(dir.path()).vendorUUID();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first, second);
}

TEST(LinuxHost, DeviceQueries) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  // The device text below is built from these values: the size becomes 960*640 and the scale is
  // written with six decimals.
  host.setScreenInfo(960, 640, 2.0f);
  EXPECT_GT(host.totalMemKB(), 0);
  EXPECT_GT(host.usedMemKB(), 0);
  EXPECT_EQ(host.screenInch(), 0.0f);
  int network = host.networkType();
  // The answer depends on the machine that runs the test, so both values pass.
  EXPECT_TRUE(network == 0 || network == 5);
  std::string info = host.deviceInfo();
  for (const char* key : {"\"guid\"", "\"os\" : \"ios\"", "\"resolution\" : \"960*640\"",
                          "\"retinavalue\" : \"2.000000\"", "\"imei\" : \"imeixxx\"",
                          "\"imsi\" : \"imsixxx\"", "\"phonename\"", "\"devicename\"",
                          "\"osversion\"", "\"phonemodel\"", "\"localmodel\""})
    EXPECT_NE(info.find(key), std::string::npos) << key;
}

TEST(LinuxHost, CallMethodAnswersEmptyAndLogsNoSecrets) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  zelo::test::LogCapture log;
  // No such method is registered yet, and the call answers with an empty object. Its argument must
  // not turn up in the log lines checked at the end.
  EXPECT_EQ(host.callMethod(1, "JSBridge", "Login", "[\"password123\"]"), "{}");
  host.reflection().addClassMethod("JSBridge", "Echo:",
                                   [](const zelo::Reflection::Json& args) { return args[0]; });
  // The handler gets the parsed argument array and returns its first element; the host wraps that
  // result under the key v.
  EXPECT_EQ(host.callMethod(-1, "JSBridge", "Echo:", "[7]"), "{\n  \"v\": 7\n}");
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("password123"), std::string::npos);
}

TEST(LinuxHost, ExternalLinkLogsNoCredentials) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  host.setExternalLink("https://user:pw@example.test/page", 1, 2, 3, 4, true);
  auto requests = host.requests();
  // Stops the test here if nothing was recorded, since the lines below read the first element.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].find("pw@"), std::string::npos);
  // The whole user:pw part is replaced by stars, while the server name stays readable.
  EXPECT_NE(requests[0].find("***@example.test"), std::string::npos);
}

// A game may ask for the wake lock every frame: the host keeps the last
// requests and their number, not all of them.
TEST(LinuxHost, KeepsOnlyTheLastRequests) {
  zelo::test::ScratchDir dir;
  JMLinuxHost host(dir.path());
  // With a limit of 4 this asks 13 times, i from 0 to 12, and 9 to 12 are kept: the oldest is odd
  // and off, the newest even and on. The two checks at the end hold only while the limit is even.
  const size_t asked = JMLinuxHost::kKeptRequests * 3 + 1;
  for (size_t i = 0; i < asked; ++i) host.setScreenWakeLock(i % 2 == 0);
  EXPECT_EQ(host.requestCount(), asked);
  auto requests = host.requests();
  ASSERT_EQ(requests.size(), JMLinuxHost::kKeptRequests);
  EXPECT_EQ(requests.back(), "wakeLock on");
  EXPECT_EQ(requests.front(), "wakeLock off");
  host.bridge().drain();
}

} // namespace

namespace {

// A channel SDK that answers with fixed values.
struct FixedChannel : zelo::IChannelAggregator {
  int type = 0;
  // Differs from 30, the answer for other channel types, so the result tells which source was
  // used.
  int mask = 2;
  void init(const std::string&, const std::string&) override {}
  std::optional<std::string> configValue(const std::string&) override { return std::nullopt; }
  int channelType() override { return type; }
  int windowOrientationMask() override { return mask; }
  void lifecycle(const std::string&) override {}
};

TEST(AppDelegate, WindowOrientationsFollowTheChannelOnlyForItsOwnTypes) {
  FixedChannel channel;
  zelo::JMLoggingChannel statistics;
  zelo::JMAppDelegate delegate(channel, statistics);
  for (auto [type, expected] : {std::pair{711, 2}, {39, 2}, {0, 30}, {712, 30}}) {
    // The type changes after the delegate was built, so the delegate has to ask the channel on
    // every call.
    channel.type = type;
    EXPECT_EQ(delegate.supportedInterfaceOrientationsForWindow(), expected) << type;
  }
}

} // namespace
