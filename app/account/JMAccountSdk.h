#pragma once
// The game shell's whole road to the account platform, set up as the program
// runs it: the channel SDK stand-in with the account platform's channel
// plug-in loaded, the facade over the account platform, the statistics
// client, and the game bridge "JSBridge" registered with the host's
// reflection bridge. It is the application delegate's channel SDK and
// statistics client.
//
// Thread: main. Create it before the engine and destroy it after.
#include "BexoraSDK.h"
#include "Datasdk.h"
#include "IChannelAggregator.h"
#include "JMAccountPlatform.h"
#include "JMChannelAggregator.h"
#include "JMLinuxHost.h"
#include "JMMainQueue.h"
#include "JMNotificationCenter.h"
#include "JSBridge.h"
#include "PivraChannel.h"

#include <string>

namespace zelo {

class JMAccountSdk : public IStatisticsClient {
public:
  // bundleDir holds "BX.plist", "Info.plist", "ChannelSDK.plist" and
  // "pivraChannel.cfg"; dataDir the account session's stores.
  JMAccountSdk(JMLinuxHost& host, const std::string& bundleDir, const std::string& dataDir,
               std::function<uint64_t()> nowMs = JSBridgeLoginState::systemNowMs);
  ~JMAccountSdk() override;
  JMAccountSdk(const JMAccountSdk&) = delete;
  JMAccountSdk& operator=(const JMAccountSdk&) = delete;

  // Runs the account platform's replies that have arrived.
  void refresh() { m_mainQueue.runPending(); }

  IChannelAggregator& channel() { return m_aggregator; }
  IStatisticsClient& statistics() { return *this; }
  JMChannelAggregator& aggregator() { return m_aggregator; }
  JMNotificationCenter& center() { return m_center; }
  JMAccountPlatform& platform() { return m_platform; }
  JMMainQueue& mainQueue() { return m_mainQueue; }
  BexoraSDK& sdk() { return m_sdk; }
  PivraChannel& plugin() { return m_plugin; }
  JSBridge& bridge() { return m_bridge; }
  Datasdk& datasdk() { return m_statistics; }

  void setAppSplash(const std::string& image) override;
  void initPost(const std::string& productCode, const std::string& channelCode) override;

private:
  JMMainQueue m_mainQueue;
  JMNotificationCenter m_center;
  JMAccountPlatform m_platform;
  JMAccountHttp m_http;
  Datasdk m_statistics;
  BexoraSDK m_sdk;
  PivraChannel m_plugin;
  JMChannelAggregator m_aggregator;
  JSBridge m_bridge;
  int m_initObserver = 0;
};

} // namespace zelo
