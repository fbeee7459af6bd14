#pragma once
// The host services used until a real host installs its own: alerts print
// to standard error with a prefix and are kept for tests, main-thread
// commands are kept (nothing runs them), device queries answer from /proc,
// and the script run loop is a plain 16 ms loop on the calling thread.
#include "IHostFunctions.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace zelo {

class JMDefaultHost : public IHostFunctions {
public:
  struct MainCmd {
    int cmd, a, b;
  };

  void postCmdToMainThread(int cmd, int a, int b) override;
  void alert(const char* text) override;

  void runJSLoop(const std::function<void()>& tick) override;
  void stopJSLoop() override;
  void setEngineStopFlag(bool stop) override;
  bool engineStopFlag() const override;
  void postToJSLoop(Task task) override;
  void wakeForFrame() override {}

  void setScreenWakeLock(bool) override {}
  void setSensorAble(bool) override {}
  void setExternalLink(const std::string&, int, int, int, int, bool) override {}
  void closeExternalLink() override {}
  void showWebview() override {}
  void hideWebview() override {}
  void callWebviewJS(const std::string&, const std::string&, const std::string&) override {}
  void captureScreen() override {}
  void setScreenOrientation(int) override {}
  std::string callMethod(int, const std::string&, const std::string&,
                         const std::string&) override {
    return "{}";
  }

  int64_t totalMemKB() override;
  int64_t usedMemKB() override;
  int64_t availableMemKB() override;
  float screenInch() override { return 0; }
  int networkType() override { return 1; }
  std::string appVersion() override { return "1.0"; }
  std::string appLocalVersion() override { return "1"; }
  std::string vendorUUID() override { return "00000000-0000-0000-0000-000000000000"; }
  std::string deviceInfo() override { return "{}"; }

  // Test access, thread: any.
  std::vector<std::string> alerts() const;
  std::vector<MainCmd> mainCommands() const;
  void clearRecords();

private:
  void runPosted();

  mutable std::mutex m_mutex;
  std::vector<std::string> m_alerts;
  std::vector<MainCmd> m_mainCmds;
  std::deque<Task> m_posted;
  std::atomic<bool> m_stopEngine{false};
};

// The default instance (what hostFunctions() answers until a host is set).
JMDefaultHost& defaultHost();

} // namespace zelo
