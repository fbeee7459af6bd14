#pragma once
// The statistics client: start, login, role, logout and payment events, each
// a JSON object of its own keys followed by the common keys, posted to one
// path of the statistics service. Replies are only logged; nothing is
// retried and the game is never told. Thread: main; replies arrive on the
// main queue.
#include "JMAccountHttp.h"
#include "TQDataInfo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

struct DatasdkSettings {
  // Scheme and host of the statistics service; event paths follow it.
  std::string baseAddress;
  // The short text that names the channel-aggregation SDK to the service.
  std::string channelCode;
  // The game's product code ("TQGameId").
  JMOptText productCode;
  // The application's build number ("CFBundleVersion").
  JMOptText productVersion;
  // A stable identifier of this installation, if the host has one.
  JMOptText deviceId;
  JMOptText advertisingId;

  // Reads "TQGameId", "TQStatsServer", "TQChannelCode" and
  // "CFBundleVersion" from the bundle's "Info.plist".
  static DatasdkSettings fromBundle(const std::string& bundleDir);
};

class Datasdk {
public:
  Datasdk(JMAccountHttp& http, DatasdkSettings settings, std::function<uint32_t()> random = systemRandom);

  TQDataInfo& info() { return m_info; }

  void InitPost(const std::string& ignored, const JMOptText& channelCode);
  void LoginStartPost();
  void LoginFinishPost(const JMOptText& userId, const JMOptText& userNick);
  void LogoutPost();
  void SetdataPostWithState(const std::string& state, const JMOptText& roleId, const JMOptText& roleName,
                            const JMOptText& serverId, const JMOptText& serverName, const JMOptText& level,
                            const JMOptText& vipLevel);
  void PayPostWithOrderID(const JMOptText& orderId, const JMOptText& goodId, const JMOptText& productName,
                          size_t count, float amount);

  // Adds the common keys after the event's own.
  JMJson PostDic(JMJson event);
  // 0 when the send was started, -1 when the event is no JSON.
  int httpRequestAsyn(const JMJson& event, const std::string& url, bool isPost);
  void postmassage(int result);
  static std::string getTimeStamp();
  // "%@Data-S-DK" five times (server id, role id, server name, role name,
  // order id), percent-escaped, "%20" as "+", then text appended.
  std::string extrasParamsForTQ(const std::string& text, const std::string& orderId);

  static uint32_t systemRandom();

private:
  void send(const char* path, JMJson event);
  JMJson playerKeys(const char* missing) const;

  JMAccountHttp& m_http;
  DatasdkSettings m_settings;
  std::function<uint32_t()> m_random;
  TQDataInfo m_info;
};

} // namespace zelo
