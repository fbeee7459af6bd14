/*
 * Passes game calls to the channel plug-in and plug-in results back to the game. Outgoing
 * operations go through withPlugin(), which posts them to the main thread; results return as
 * plug-in notifications, which observePlugin() maps to this class's own result names. Login and
 * logout also update the player's values under m_mutex before the result is posted, so an observer
 * reads the new state. setPlugin() has to come before init(), which otherwise reports error -1.
 */
#include "JMChannelAggregator.h"

#include "JMLog.h"
#include "JMOrderId.h"
#include "JMPlistFile.h"

#include <cstdlib>

namespace zelo {

namespace {

using Info = JMNotificationCenter::Info;

// The start configuration the plug-in is given: its channel code and the
// four orientation switches.
const char* const kPluginKeys[] = {"channel_type", "orientationPotrait", "orientationPotraitDown",
                                   "orientationHomeLeft", "orientationHomeRight"};

// Takes a code given as number or text: 7, 7.0 and "7" all give 7. A missing error, or one of
// another type, counts as 0, which is success.
int channelErrorOf(const Info& info) {
  if (!info.is_object() || !info.contains("error")) return 0;
  const Info& error = info["error"];
  if (error.is_number()) return static_cast<int>(error.get<double>());
  if (error.is_string()) return std::atoi(error.get_ref<const std::string&>().c_str());
  return 0;
}

std::string channelTextAt(const Info& info, const char* key) {
  if (!info.is_object() || !info.contains(key) || !info[key].is_string()) return {};
  return info[key].get<std::string>();
}

} // namespace

JMChannelAggregator::JMChannelAggregator(JMNotificationCenter& center, MainPoster toMain, Settings settings)
    : m_center(center), m_toMain(std::move(toMain)), m_settings(std::move(settings)) {
  observePlugin();
}

JMChannelAggregator::~JMChannelAggregator() {
  // The observers capture this, so they must not stay registered once the object is gone.
  for (int token : m_observers) m_center.removeObserver(token);
}

JMChannelAggregator::Settings JMChannelAggregator::settingsFromBundle(const std::string& bundleDir) {
  return JMPlistFile::readDict(bundleDir + "/ChannelSDK.plist").value_or(Settings{});
}

std::string JMChannelAggregator::setting(const std::string& key) const {
  auto found = m_settings.find(key);
  return found == m_settings.end() ? std::string() : found->second;
}

void JMChannelAggregator::observePlugin() {
  m_observers.push_back(m_center.addObserver(IChannelPlugin::kInitDidFinished, [this](const Info& info) {
    m_center.post(kInitResult, Info{{"error", channelErrorOf(info)}});
  }));
  m_observers.push_back(
      m_center.addObserver(IChannelPlugin::kLogin, [this](const Info& info) { onPluginLogin(info); }));
  m_observers.push_back(m_center.addObserver(IChannelPlugin::kLogout, [this](const Info&) { onPluginLogout(); }));
  m_observers.push_back(m_center.addObserver(IChannelPlugin::kRechargeResult,
                                             [this](const Info& info) { onPluginRecharge(info); }));
}

void JMChannelAggregator::onPluginLogin(const Info& info) {
  JM_LOG_INFO("channel: login result %d", channelErrorOf(info));
  {
    // The lock ends before the post below, because observers may call userId() or token(), which
    // take the same mutex. The plug-in's userNick() runs inside it and so must not call those
    // getters. The values are replaced whatever the error code.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userId = channelTextAt(info, "userId");
    m_token = channelTextAt(info, "sessionId");
    m_userNick = m_plugin ? m_plugin->userNick() : std::string();
  }
  m_center.post(kLoginResult, Info{{"error", channelErrorOf(info)}});
}

void JMChannelAggregator::onPluginLogout() {
  JM_LOG_INFO("channel: logout result");
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userId.clear();
    m_userNick.clear();
    m_token.clear();
  }
  m_center.post(kLogoutResult, Info{{"error", 0}});
}

void JMChannelAggregator::onPluginRecharge(const Info& info) {
  JM_LOG_INFO("channel: recharge result %d", channelErrorOf(info));
  m_center.post(kRechargeResult, Info{{"error", channelErrorOf(info)},
                                      {"orderId", channelTextAt(info, "orderId")},
                                      {"cpOrderId", channelTextAt(info, "cpOrderId")}});
}

void JMChannelAggregator::init(const std::string& productKey, const std::string& productCode) {
  // Both early exits still post a result, so a game waiting for init gets -1; otherwise the
  // plug-in's own notification brings the answer.
  if (productKey.empty() || productCode.empty()) {
    JM_LOG_ERROR("channel: init without a product key and code (ChannelSDK.plist)");
    m_center.post(kInitResult, Info{{"error", -1}});
    return;
  }
  JM_LOG_INFO("channel: init (key of %zu, code of %zu characters)", productKey.size(), productCode.size());
  if (!m_plugin) {
    JM_LOG_ERROR("channel: init without a channel plug-in");
    m_center.post(kInitResult, Info{{"error", -1}});
    return;
  }
  Info configuration = Info::object();
  for (const char* key : kPluginKeys) {
    // Keys the settings lack are left out, not sent as empty text.
    if (m_settings.count(key)) configuration[key] = setting(key);
  }
  m_plugin->initWithDictionary(configuration);
  m_channelType = std::atoi(m_plugin->channelCode().c_str());
}

std::optional<std::string> JMChannelAggregator::configValue(const std::string& key) {
  JM_LOG_INFO("channel: config value %s", key.c_str());
  auto found = m_settings.find(key);
  // Unlike setting(), this tells a missing key from an empty value.
  if (found == m_settings.end()) return std::nullopt;
  return found->second;
}

int JMChannelAggregator::windowOrientationMask() {
  // Without a plug-in, 30 = 2 + 4 + 8 + 16 allows all four orientations.
  return m_plugin ? static_cast<int>(m_plugin->supportedInterfaceOrientationsForWindow()) : 30;
}

void JMChannelAggregator::lifecycle(const std::string& callback) { JM_LOG_INFO("channel: %s", callback.c_str()); }

void JMChannelAggregator::openURL(const std::string& url) {
  withPlugin("openURL", [url](IChannelPlugin& plugin) { plugin.openURL(url); });
}

void JMChannelAggregator::withPlugin(const char* call, std::function<void(IChannelPlugin&)> work) {
  JM_LOG_INFO("channel: %s", call);
  // The plug-in is looked up when the task runs, not when it is posted. The task keeps the bare
  // pointer call and this, so call should be a literal, and this object must outlive the tasks it
  // posted.
  m_toMain([this, call, work = std::move(work)] {
    if (!m_plugin) {
      JM_LOG_ERROR("channel: %s without a channel plug-in", call);
      return;
    }
    work(*m_plugin);
  });
}

int JMChannelAggregator::login() {
  withPlugin("login", [](IChannelPlugin& plugin) { plugin.login(); });
  // 0 means the request was handed over; the outcome arrives as kLoginResult.
  return 0;
}

void JMChannelAggregator::logout() {
  withPlugin("logout", [](IChannelPlugin& plugin) { plugin.logout(); });
}

void JMChannelAggregator::pay(const PivraProductInfo& product, const PivraRoleInfo& role) {
  // Product and role are copied, since the work may run after pay() returns. Each payment gets a
  // new order id; the game's own stays in the product.
  withPlugin("pay", [product, role](IChannelPlugin& plugin) { plugin.buyOrderId(newOrderId(), product, role); });
}

void JMChannelAggregator::updateRoleInfo(const PivraRoleInfo& role, bool created) {
  withPlugin(created ? "role created" : "role update",
             [role, created](IChannelPlugin& plugin) { plugin.updateRoleInfoWith(role, created); });
}

std::string JMChannelAggregator::userId() const {
  // Copied under the lock, as the main thread may be replacing the value.
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_userId;
}

std::string JMChannelAggregator::userNick() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_userNick;
}

std::string JMChannelAggregator::token() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_token;
}

} // namespace zelo
