/*
 * Checks the statistics client: which events it posts, what fields they carry, when it stays
 * silent and what it logs. The fixture owns a fake server, a main queue and an HTTP client, and
 * settings() points each Datasdk at that server. Posting hands the test no result, so events()
 * pumps the queue and polls the server's log until enough events are there, and eventAt() picks
 * one by its path. Values given in earlier calls turn up in later events, so the order of calls
 * within a test matters.
 */
#include "Datasdk.h"
#include "FakeAccountServer.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::FakeAccountServer;

class DatasdkTest : public ::testing::Test {
protected:
  // A null productCode leaves the field as DatasdkSettings initialises it, which is the
  // missing-code case.
  DatasdkSettings settings(const char* productCode) {
    DatasdkSettings s;
    s.baseAddress = m_server.url("");
    s.channelCode = "agg";
    if (productCode) s.productCode = productCode;
    s.productVersion = "42";
    return s;
  }
  // The statistics events the server has seen, once there are count.
  JMJson events(size_t count) {
    JMJson seen = JMJson::array();
    // Polls at most 200 times with 25 ms between rounds, about 5 s, and then returns whatever has
    // come in. Callers therefore have to assert the size before indexing.
    for (int i = 0; i < 200; ++i) {
      m_queue.runPending();
      // log() gives the whole log each time, so the list is rebuilt in each round; otherwise
      // earlier events would be counted again.
      seen = JMJson::array();
      for (const JMJson& entry : m_server.log()) {
        if (entry["channel"] == "stats") seen.push_back(entry);
      }
      if (seen.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return seen;
  }

  // Events go out side by side, so they may reach the server in any order.
  static JMJson eventAt(const JMJson& seen, const std::string& path) {
    for (const JMJson& entry : seen) {
      if (entry["path"] == path) return entry;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so the caller goes on
    // with an empty object.
    ADD_FAILURE() << "no event at " << path;
    return JMJson::object();
  }

  FakeAccountServer m_server;
  JMMainQueue m_queue;
  // Takes m_queue, so it must be declared after it: members are built in order of declaration and
  // destroyed in reverse, which ends the client before its queue.
  JMAccountHttp m_http{m_queue};
};

TEST_F(DatasdkTest, ProductCodeOfTwelveCharactersStopsTheInitEvent) {
  ASSERT_GT(m_server.port(), 0);
  Datasdk tooLong(m_http, settings("123456789012"));
  tooLong.InitPost("", "c1");
  EXPECT_EQ(tooLong.info().sdkChannelId, "c1") << "the channel is kept all the same";
  Datasdk missing(m_http, settings(nullptr));
  missing.InitPost("", "c1");
  // Eleven characters is the longest code that still sends. The clients with twelve characters and
  // with no code send nothing, so the single event expected below has to be this one's.
  Datasdk fits(m_http, settings("12345678901"));
  fits.InitPost("", std::nullopt);
  JMJson seen = events(1);
  ASSERT_EQ(seen.size(), 1u);
  JMJson init = seen[0]["params"];
  EXPECT_EQ(seen[0]["path"], "/v2/sdk_init");
  // Both sides are arrays, so this pins the order of the keys as well as their presence.
  EXPECT_EQ(seen[0]["keys"], JMJson({"type", "product_code", "channel_code", "time", "real_channel_code", "device_id",
                                     "device_name", "device_os_v", "sdk_v", "sdk_sub_v", "channel_sdk_v", "product_v",
                                     "session_id", "debug"}))
      << "no advertising id, no \"ad_id\"";
  EXPECT_EQ(init["type"], "success");
  EXPECT_EQ(init["product_code"], "12345678901");
  EXPECT_EQ(init["channel_code"], "agg");
  // Defaults show here: the channel passed as nullopt goes out as "1200", and the device id that
  // settings() never sets goes out as "***".
  EXPECT_EQ(init["real_channel_code"], "1200");
  EXPECT_EQ(init["device_id"], "***");
  EXPECT_EQ(init["session_id"], "0");
  EXPECT_EQ(init["product_v"], "42");
  EXPECT_EQ(init["sdk_v"], "1.0.0");
  EXPECT_EQ(init["debug"], "fail");
}

TEST_F(DatasdkTest, RoleLoginAndPayEvents) {
  ASSERT_GT(m_server.port(), 0);
  DatasdkSettings s = settings("p1");
  s.deviceId = "dev";
  uint32_t next = 7;
  // The number source is passed in and counts up from 7, which makes the session ids predictable.
  Datasdk stats(m_http, s, [&next] { return next++; });
  // The role event comes before the login, so no user is known yet and its user fields read "无".
  // The pay event comes last and picks up role "r1" and user "ann" from the two calls before it.
  stats.SetdataPostWithState("update", "r1", "Hero", "s1", "One", "3", "0");
  stats.LoginFinishPost("u9", "ann");
  stats.PayPostWithOrderID(std::nullopt, "g1", "Gems", 3, 6.0f);
  JMJson seen = events(3);
  ASSERT_EQ(seen.size(), 3u);
  JMJson role = eventAt(seen, "/v2/role")["params"];
  EXPECT_FALSE(role.contains("type")) << "\"update\" is no state the service knows";
  EXPECT_EQ(role["user_id"], "无");
  EXPECT_EQ(role["platform_username"], "无");
  EXPECT_EQ(role["role_name"], "Hero");
  JMJson login = eventAt(seen, "/v2/user_login")["params"];
  EXPECT_EQ(login["type"], "success");
  EXPECT_EQ(login["platform_id"], "u9");
  JMJson pay = eventAt(seen, "/v2/pay")["params"];
  EXPECT_EQ(pay["order_id"], "0");
  EXPECT_EQ(pay["count"], "3");
  EXPECT_EQ(pay["amount"], "6.000000");
  EXPECT_EQ(pay["price"], "1");
  EXPECT_EQ(pay["role_id"], "r1");
  EXPECT_EQ(pay["user_name"], "ann");
  // A session id is the device id, the event's own time and the next number, here "dev", the time
  // and "7". The number keeps two events apart even when their times are equal.
  EXPECT_EQ(role["session_id"], "dev" + role["time"].get<std::string>() + "7");
  EXPECT_NE(role["session_id"], login["session_id"]);
}

TEST_F(DatasdkTest, PassThroughTextAndSettingsFromTheBundle) {
  Datasdk stats(m_http, settings("p1"));
  stats.info().serverId = "s 1";
  stats.info().gameRoleID = "r/1";
  stats.info().serverName = "One";
  stats.info().gameRoleName = "Hé";
  // Each field is encoded by itself before joining: "s 1" becomes "s+1", "r/1" becomes "r%2F1" and
  // "é" becomes its two UTF-8 bytes, %C3%A9. The text passed as "&x" is appended unencoded.
  EXPECT_EQ(stats.extrasParamsForTQ("&x", "o1"),
            "s+1Data-S-DKr%2F1Data-S-DKOneData-S-DKH%C3%A9Data-S-DKo1Data-S-DK&x");
  test::ScratchDir bundle;
  bundle.write("Info.plist", "<plist><dict><key>TQGameId</key><string>g1</string>"
                             "<key>TQStatsServer</key><string>https://stats.example</string>"
                             "<key>CFBundleVersion</key><string>7</string></dict></plist>");
  DatasdkSettings read = DatasdkSettings::fromBundle(bundle.path());
  EXPECT_EQ(read.productCode, "g1");
  EXPECT_EQ(read.baseAddress, "https://stats.example");
  EXPECT_EQ(read.productVersion, "7");
}

// The bundle's default names no service: its events stay here, quietly,
// instead of being refused as an address of no scheme on every start.
TEST_F(DatasdkTest, NoServiceAddressSendsNothingAndLogsNoError) {
  test::LogCapture log(2);
  DatasdkSettings none = settings("p1");
  none.baseAddress.clear();
  Datasdk stats(m_http, none);
  stats.InitPost("", "c1");
  // Silence cannot be waited for, so the queue is pumped for about 100 ms before the log and the
  // server are checked.
  for (int i = 0; i < 4; ++i) {
    m_queue.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(log.lines(), std::vector<std::string>());
  EXPECT_EQ(m_server.log().size(), 0u);
}

// "Sent" is the service's word, not the request's start: written once the
// service answered with success, and never for a service out of reach.
TEST_F(DatasdkTest, SentIsWrittenOnlyOnceTheServiceAnswered) {
  for (bool reachable : {true, false}) {
    SCOPED_TRACE(reachable ? "reachable" : "out of reach");
    // A fresh capture for each pass, so a line from the reachable one cannot satisfy the checks of
    // the other.
    test::LogCapture log(3);
    DatasdkSettings where = settings("p1");
    if (!reachable) where.baseAddress = "http://127.0.0.1:1";
    Datasdk stats(m_http, where);
    stats.InitPost("", "c1");
    // The queue has not been pumped yet, so a line found here would have been written by starting
    // the request.
    EXPECT_FALSE(log.contains("发送数据统计成功")) << "nothing has answered yet";
    for (int i = 0; i < 200 && !log.contains("发送数据统计成功") && !log.contains("统计请求失败"); ++i) {
      m_queue.runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(log.contains("发送数据统计成功"), reachable);
    EXPECT_EQ(log.contains("统计请求失败"), !reachable);
  }
}

} // namespace
} // namespace zelo
