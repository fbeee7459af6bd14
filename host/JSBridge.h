#pragma once
// The game's own bridge, the class "JSBridge" that the game script reaches
// through the reflection bridge: it starts and answers the channel SDK's
// login, logout, payment and role reports, reports the same events to the
// statistics client, shows simple alerts and evaluates fixed texts of
// "RechargeManager.ins" back into the game. The launch overlay's operations
// of the class are registered with the other native classes.
//
// Thread: the operations run on the script thread and hand view, statistics
// and channel work to the main thread; the channel's notifications arrive
// on the main thread.
#include "Datasdk.h"
#include "JMAccountHttp.h"
#include "JMChannelAggregator.h"
#include "JMNotificationCenter.h"
#include "JSBridgeLoginState.h"
#include "MainThreadBridge.h"
#include "Reflection.h"

#include <functional>
#include <mutex>
#include <string>

namespace zelo {

class JSBridge {
public:
  using Json = Reflection::Json;

  struct Deps {
    JMChannelAggregator& channel;
    JMNotificationCenter& center;
    MainThreadBridge& main;
    Datasdk& statistics;             // main thread
    JMAccountHttp& http;             // main thread
    std::function<void(const std::string&)> showAlert; // main thread
    std::function<void(const std::string&)> runJS;
    std::string settingsHost;        // where "anonymous.json" is
    std::function<uint64_t()> nowMs = JSBridgeLoginState::systemNowMs;
  };

  explicit JSBridge(Deps deps);
  ~JSBridge();
  JSBridge(const JSBridge&) = delete;
  JSBridge& operator=(const JSBridge&) = delete;

  // Thread: main, before the engine starts; this object outlives the engine.
  void registerWith(Reflection& reflection);

  void SDKInit();
  void AppleLogin();
  void Logout();
  void ReLogin();
  void Recharge(const Json& order);
  void UpdateUserInfo(const Json& role);
  void ShowAlerView(const std::string& text);
  void requestAnonymousSetting();
  // The text escaped for a single-quoted script literal.
  static std::string JSONString(const std::string& text);

  // Notification handlers, on the main thread.
  void cpLoginResult(const Json& info);
  void cpLogoutResult(const Json& info);
  void cpRechargeResult(const Json& info);

  const JSBridgeLoginState& state() const { return m_state; }
  std::string sightseerSetting() const;

private:
  // Tells the game its user logged out.
  void tellGameLoggedOut();
  void observeChannelOnce();
  void game(const std::string& script);
  // The parsed object of a JSON text argument, or an empty one.
  static Json recordOf(const Json& argument);

  Deps m_deps;
  JSBridgeLoginState m_state;
  std::once_flag m_observed;
  std::vector<int> m_observers;
  mutable std::mutex m_mutex; // m_sightseerSetting
  std::string m_sightseerSetting;
};

} // namespace zelo
