/*
 * Builds the account platform, channel plug-in, aggregator, statistics client and script bridge as
 * one object and wires them together. The parts talk through the shared notification centre and
 * main queue, while alerts, scripts and posted tasks go out through the host and the runtime. The
 * constructor also hooks the object into the payment package and the screen host.
 */
#include "JMAccountSdk.h"

#include "BXScreenHost.h"
#include "JMAppDelegate.h"
#include "JMLog.h"
#include "JMPayAppPackage.h"
#include "JMPlistFile.h"
#include "morixRuntime.h"

namespace zelo {

namespace {

// A missing Info.plist and a missing key both give an empty string.
std::string infoSetting(const std::string& bundleDir, const char* key) {
  auto info = JMPlistFile::readDict(bundleDir + "/Info.plist");
  if (!info) return {};
  auto found = info->find(key);
  return found == info->end() ? std::string() : found->second;
}

} // namespace

// Members are built in the order the header declares them, so the queue and the notification
// centre must stay ahead of the parts that take them. The lambdas hold host by reference, so it
// must outlive this object.
JMAccountSdk::JMAccountSdk(JMLinuxHost& host, const std::string& bundleDir, const std::string& dataDir,
                           std::function<uint64_t()> nowMs)
    : m_platform(m_mainQueue, bundleDir, dataDir),
      m_http(m_mainQueue),
      m_statistics(m_http, DatasdkSettings::fromBundle(bundleDir)),
      m_sdk(BexoraContext{m_platform, [this](const std::string& name) { m_center.post(name); }, bundleDir}),
      m_plugin(m_sdk, m_center, bundleDir),
      m_aggregator(m_center, [&host](std::function<void()> task) { host.bridge().post(std::move(task)); },
                   JMChannelAggregator::settingsFromBundle(bundleDir)),
      m_bridge(JSBridge::Deps{m_aggregator, m_center, host.bridge(), m_statistics, m_http,
                              [&host](const std::string& text) { host.alertQueue().alert(text); },
                              [](const std::string& script) {
                                // Without a runtime the script is dropped, not kept for later.
                                if (morixRuntime* runtime = morixRuntime::GetIOSMorixRuntime()) runtime->runJS(script);
                              },
                              infoSetting(bundleDir, "AnonymousSettingHost"), std::move(nowMs)}) {
  m_aggregator.setPlugin(&m_plugin);
  // The payment app's stand-in comes back through the application's
  // open-address entry, as the device's app does.
  JMPayAppPackage::install([this](const std::string& url) { m_aggregator.openURL(url); });
  BXScreenHost::shared().setAccount(&m_platform);
  m_initObserver = m_center.addObserver(JMChannelAggregator::kInitResult, [](const JMNotificationCenter::Info& info) {
    JMAppDelegate::channelInitResult(info.value("error", 0));
  });
  // Comes last, so the bridge is registered only once the plug-in, payment opener and observer are
  // in place.
  m_bridge.registerWith(host.reflection());
}

JMAccountSdk::~JMAccountSdk() {
  m_center.removeObserver(m_initObserver);
  // The comparison keeps this object from clearing an account that another one has set since.
  if (BXScreenHost::shared().account() == &m_platform) BXScreenHost::shared().setAccount(nullptr);
}

// The splash is only logged; nothing goes to the statistics client.
void JMAccountSdk::setAppSplash(const std::string& image) { JM_LOG_INFO("statistics: splash %s", image.c_str()); }

void JMAccountSdk::initPost(const std::string& productCode, const std::string& channelCode) {
  JM_LOG_INFO("statistics: init with channel %s", channelCode.c_str());
  m_statistics.InitPost(productCode, channelCode);
}

} // namespace zelo
