#pragma once
// The application's own steps around the engine: after the game view and
// the engine have started, the launch overlay, the statistics splash, the
// channel SDK's start and the statistics init, in that order; lifecycle
// callbacks go to the channel SDK.
//
// Thread: main.
#include "IChannelAggregator.h"

#include <functional>
#include <string>

namespace zelo {

class JMAppDelegate {
public:
  JMAppDelegate(IChannelAggregator& channel, IStatisticsClient& statistics)
      : m_channel(channel), m_statistics(statistics) {}

  // The publisher's product key and code for the channel SDK's start
  // (settings of the bundle).
  void setProduct(std::string key, std::string code) {
    m_productKey = std::move(key);
    m_productCode = std::move(code);
  }
  // Runs once the engine has started; showLaunchView lays the overlay over
  // the game view (it does nothing without a window).
  void didFinishLaunching(const std::function<void()>& showLaunchView);
  // The window gained (true) or lost the focus.
  void setActive(bool active);
  // The window was minimised (true) or brought back.
  void setBackground(bool background);
  // The orientations the window allows.
  int supportedInterfaceOrientationsForWindow();
  // The program is about to end.
  void willTerminate() { m_channel.lifecycle("applicationWillTerminate:"); }
  // An address that opened the application goes to the channel SDK.
  void openURL(const std::string& url) { m_channel.openURL(url); }
  // The channel SDK's init-finished notification: error 0 is success.
  static void channelInitResult(int error);
  // The channel code sent with the statistics init.
  const std::string& channelCode() const { return m_channelCode; }

private:
  IChannelAggregator& m_channel;
  IStatisticsClient& m_statistics;
  std::string m_productKey;
  std::string m_productCode;
  std::string m_channelCode;
};

} // namespace zelo
