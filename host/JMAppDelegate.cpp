/*
 * Starts the launch overlay, statistics and channel SDK in a fixed sequence, then passes window
 * changes on as named lifecycle callbacks. The statistics init comes last because it needs the
 * channel code, which is read from the channel after its own init.
 */
#include "JMAppDelegate.h"

#include "JMLog.h"

namespace zelo {

void JMAppDelegate::didFinishLaunching(const std::function<void()>& showLaunchView) {
  if (showLaunchView) showLaunchView();
  JM_LOG_INFO("launch overlay over the game view");
  m_statistics.setAppSplash("sp.png");
  m_channel.init(m_productKey, m_productCode);
  m_channelCode = m_channel.configValue("com.tarvolo.channel").value_or("1200");
  // value_or covers only a missing setting; one that is present but empty needs this second
  // fallback.
  if (m_channelCode.empty()) m_channelCode = "1200";
  m_statistics.initPost(m_productCode, m_channelCode);
}

void JMAppDelegate::channelInitResult(int error) {
  JM_LOG_INFO("init result:{error = %d}", error);
  JM_LOG_INFO("%s", error != 0 ? "渠道初始化失败" : "初始化成功");
}

void JMAppDelegate::setActive(bool active) {
  if (active) {
    m_channel.lifecycle("applicationDidBecomeActive:");
    return;
  }
  JM_LOG_INFO("%s", "-[AppDelegate applicationWillResignActive:]");
  m_channel.lifecycle("applicationWillResignActive:");
}

void JMAppDelegate::setBackground(bool background) {
  if (!background) {
    m_channel.lifecycle("applicationWillEnterForeground:");
    return;
  }
  JM_LOG_INFO("%s", "-[AppDelegate applicationDidEnterBackground:]");
  m_channel.lifecycle("applicationDidEnterBackground:");
}

int JMAppDelegate::supportedInterfaceOrientationsForWindow() {
  int type = m_channel.channelType();
  int channelMask = m_channel.windowOrientationMask();
  // The channel's own mask counts only for these two types; any other type gets the fixed 30.
  return type == 711 || type == 39 ? channelMask : 30;
}

} // namespace zelo
