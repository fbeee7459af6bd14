#pragma once
// A game on the engine as the morix program sets it up, with the account
// road in place: the host, the channel SDK stand-in with the account
// platform's plug-in, the facade, the game bridge and the application
// delegate; settings point at the loopback account server, which also
// stands in for the statistics service. The clock of the game bridge is the
// test's.
#include "FakeAccountServer.h"
#include "JMAccountSdk.h"
#include "JMAppDelegate.h"
#include "JMLinuxHost.h"
#include "JMSystemConfig.h"
#include "ScratchBundle.h"
#include "morixRuntime.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo::test {

inline std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

inline std::string plistEntry(const std::string& key, std::string value) {
  for (size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at)) value.replace(at, 1, "&lt;");
  return "<key>" + key + "</key><string>" + value + "</string>";
}

// The settings of a bundle that uses the loopback server.
inline std::map<std::string, std::string> accountBundleFiles(const FakeAccountServer& server) {
  std::string root = "http://127.0.0.1:" + std::to_string(server.port());
  return {{"config.ini", "gameID=g77\nThreadMode=2\n"},
          {"BX.plist", plist(plistEntry("BEXORA_GAMEID", "g77") + plistEntry("BEXORA_APPID", "a5") +
                             plistEntry("BEXORA_SERVER", server.base()) +
                             plistEntry("BEXORA_CODEC_TABLE", kTestTable))},
          {"Info.plist", plist(plistEntry("TQGameId", "p1") + plistEntry("TQStatsServer", root) +
                               plistEntry("TQChannelCode", "tarvolo") +
                               plistEntry("AnonymousSettingHost", server.base()))},
          {"ChannelSDK.plist", plist(plistEntry("ProductKey", "40718352") + plistEntry("ProductCode", "8147") +
                                     plistEntry("channelshortname", "abc"))}};
}

// The parameters of every request the server saw for a path.
inline std::vector<JMJson> serverEvents(FakeAccountServer& server, const std::string& path) {
  std::vector<JMJson> found;
  for (const JMJson& request : server.log())
    if (request["path"] == path) found.push_back(request["params"]);
  return found;
}

class AccountGame {
public:
  explicit AccountGame(const std::string& script) {
    m_bundle = scratchBundle(m_dir, accountBundleFiles(m_server));
    writeTree(m_dir.file("game"), "main.js", script);
    JMSystemConfig::getInstance().reset();
    m_host = std::make_unique<JMLinuxHost>(m_dir.file("cache"));
    m_account = std::make_unique<JMAccountSdk>(*m_host, m_bundle, m_dir.file("data"), [this] { return nowMs; });
    morixRuntime::Params params;
    params.bundleDir = m_bundle;
    params.cacheDir = m_dir.file("cache");
    params.gameDir = m_dir.file("game");
    params.startUrl = "file://" + m_dir.file("game") + "/main.js";
    m_runtime = std::make_unique<morixRuntime>(*m_host, params);
    m_delegate = std::make_unique<JMAppDelegate>(m_account->channel(), m_account->statistics());
    m_delegate->setProduct(m_account->aggregator().productKey(), m_account->aggregator().productCode());
    m_delegate->didFinishLaunching({});
  }
  ~AccountGame() {
    m_runtime->destory();
    m_host->bridge().drain();
    m_runtime.reset();
    m_account.reset();
    JMSystemConfig::getInstance().reset();
  }

  // One refresh of the program (16 ms), with replies of the account server.
  bool step() {
    if (!m_runtime->refresh()) return false;
    m_account->refresh();
    return true;
  }
  // Refreshes until done() or the limit.
  bool runUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!step()) return false;
    }
    return done();
  }
  void run(int refreshes) {
    runUntil([] { return false; }, refreshes);
  }
  std::vector<std::string> alerts() { return m_host->alertQueue().shown(); }
  size_t count(const std::string& alert) {
    size_t n = 0;
    for (const auto& text : alerts()) n += text == alert;
    return n;
  }
  bool waitForAlert(const std::string& alert, size_t times = 1) {
    return runUntil([&] { return count(alert) >= times; });
  }
  // Script run on the script thread.
  void script(const std::string& text) { m_runtime->runJS(text); }
  std::vector<JMJson> events(const std::string& path) { return serverEvents(m_server, path); }

  FakeAccountServer& server() { return m_server; }
  JMAccountSdk& account() { return *m_account; }
  JMLinuxHost& host() { return *m_host; }
  uint64_t nowMs = 1'700'000'000'000;

private:
  ScratchDir m_dir;
  FakeAccountServer m_server;
  std::string m_bundle;
  std::unique_ptr<JMLinuxHost> m_host;
  std::unique_ptr<JMAccountSdk> m_account;
  std::unique_ptr<morixRuntime> m_runtime;
  std::unique_ptr<JMAppDelegate> m_delegate;
};

// The game side of the tests: RechargeManager alerts what reaches it, and
// bridge(method, args) calls "JSBridge".
inline const char* const kRechargeManager = R"(
window.RechargeManager = {
  ins: {
    setMyChannel: function (code) { alert('CHANNEL ' + code); },
    ChannelType: function (type) { alert('TYPE ' + type); },
    Login: function (text) { alert('LOGIN ' + JSON.stringify(JSON.parse(text))); },
    UserLogout: function () { alert('LOGOUT'); }
  }
};
window.bridge = function (method, args) {
  return morix.callMethod(-1, false, 'JSBridge', method, JSON.stringify(args || []));
};
)";

} // namespace zelo::test
