#pragma once
// Stands in for the publisher's channel-aggregation SDK, which is outside
// this program. It starts with the product key and code of the bundle's
// "ChannelSDK.plist", hands every channel operation to its plug-in on the
// main thread, turns the plug-in's four notifications into its own login,
// logout, recharge and init results for the game, answers its configuration
// values from the same settings file, and logs each call ("channel: ...")
// without ids, tokens or order details.
//
// Thread: the game-side operations may be called on any thread; the rest,
// and every notification it posts, on the main thread.
#include "IChannelAggregator.h"
#include "IChannelPlugin.h"
#include "JMNotificationCenter.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace zelo {

class JMChannelAggregator : public IChannelAggregator {
public:
  using Settings = std::map<std::string, std::string>;
  // Runs a task on the main thread.
  using MainPoster = std::function<void(std::function<void()>)>;

  // {"error": 0 or a code}.
  static constexpr const char* kInitResult = "aggregatorInitResult";
  static constexpr const char* kLoginResult = "aggregatorLoginResult";
  static constexpr const char* kLogoutResult = "aggregatorLogoutResult";
  // {"error", "orderId" (this SDK's), "cpOrderId" (the game's)}.
  static constexpr const char* kRechargeResult = "aggregatorRechargeResult";

  JMChannelAggregator(JMNotificationCenter& center, MainPoster toMain, Settings settings);
  ~JMChannelAggregator() override;
  JMChannelAggregator(const JMChannelAggregator&) = delete;
  JMChannelAggregator& operator=(const JMChannelAggregator&) = delete;

  // The text values of "<bundle>/ChannelSDK.plist"; none when it is missing.
  static Settings settingsFromBundle(const std::string& bundleDir);
  std::string productKey() const { return setting("ProductKey"); }
  std::string productCode() const { return setting("ProductCode"); }

  // Thread: main. The plug-in the SDK loads; it outlives this object's use.
  void setPlugin(IChannelPlugin* plugin) { m_plugin = plugin; }

  // Thread: main.
  void init(const std::string& productKey, const std::string& productCode) override;
  std::optional<std::string> configValue(const std::string& key) override;
  int channelType() override { return m_channelType; }
  int windowOrientationMask() override;
  void lifecycle(const std::string& callback) override;
  void openURL(const std::string& url) override;

  // Thread: any. Each hands its work to the main thread and returns at once.
  int login();
  void logout();
  void pay(const PivraProductInfo& product, const PivraRoleInfo& role);
  void updateRoleInfo(const PivraRoleInfo& role, bool created);
  std::string userId() const;
  std::string userNick() const;
  std::string token() const;

private:
  std::string setting(const std::string& key) const;
  void observePlugin();
  void onPluginLogin(const JMNotificationCenter::Info& info);
  void onPluginLogout();
  void onPluginRecharge(const JMNotificationCenter::Info& info);
  // Thread: any. Runs work with the plug-in on the main thread.
  void withPlugin(const char* call, std::function<void(IChannelPlugin&)> work);

  JMNotificationCenter& m_center;
  MainPoster m_toMain;
  const Settings m_settings;
  IChannelPlugin* m_plugin = nullptr;
  std::vector<int> m_observers;
  std::atomic<int> m_channelType{0};
  mutable std::mutex m_mutex; // the player's values
  std::string m_userId;
  std::string m_userNick;
  std::string m_token;
};

} // namespace zelo
