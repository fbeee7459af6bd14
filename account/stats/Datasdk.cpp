/*
 * Builds statistics events and posts them as JSON. Each event method gathers its own keys and
 * calls send, which adds the common keys through PostDic and hands the text to httpRequestAsyn.
 * m_info carries state between calls: InitPost stores the product and channel, LoginFinishPost the
 * player, SetdataPostWithState the role, and later events read them back. So the calls should come
 * in that order; a value not yet stored goes out as a placeholder or an empty text.
 */
#include "Datasdk.h"

#include "JMLog.h"
#include "JMPlistFile.h"
#include "URLEncode.h"

#include <curl/curl.h>
#include <sys/utsname.h>

#include <cstdio>

namespace zelo {

namespace {

std::string textOr(const JMOptText& value, const char* fallback) { return value ? *value : fallback; }

size_t characterCount(const std::string& text) {
  size_t count = 0;
  // Counts the bytes that aren't UTF-8 continuation bytes, so "充值", six bytes long, counts as 2.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

std::string systemField(bool release) {
  utsname name{};
  if (uname(&name) != 0) return "***";
  return release ? name.release : name.sysname;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement containing from isn't replaced
  // again. from must not be empty, or the loop would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void tellResult(int result) {
  switch (result) {
  case 0: JM_LOG_INFO("DataSDK-->发送数据统计成功"); break;
  case -1: JM_LOG_INFO("DataSDK-->发送统计Json数据错误"); break;
  case -2: JM_LOG_INFO("DataSDK-->发送数据统计失败"); break;
  default: JM_LOG_INFO("DataSDK-->发送数据统计超时"); break;
  }
}

} // namespace

DatasdkSettings DatasdkSettings::fromBundle(const std::string& bundleDir) {
  DatasdkSettings settings;
  auto info = JMPlistFile::readDict(bundleDir + "/Info.plist");
  // Without a readable plist the settings stay empty, and send then drops events for want of an
  // address.
  if (!info) return settings;
  auto read = [&info](const char* key) -> JMOptText {
    auto found = info->find(key);
    return found == info->end() ? JMOptText() : JMOptText(found->second);
  };
  // deviceId and advertisingId aren't in the plist; they stay unset unless the host fills them in.
  settings.baseAddress = read("TQStatsServer").value_or("");
  settings.channelCode = read("TQChannelCode").value_or("");
  settings.productCode = read("TQGameId");
  settings.productVersion = read("CFBundleVersion");
  return settings;
}

Datasdk::Datasdk(JMAccountHttp& http, DatasdkSettings settings, std::function<uint32_t()> random)
    : m_http(http), m_settings(std::move(settings)), m_random(std::move(random)) {}

uint32_t Datasdk::systemRandom() { return URLEncode::systemRandom(); }

std::string Datasdk::getTimeStamp() {
  return std::to_string(static_cast<long long>(std::time(nullptr)));
}

// event must be an object or null, as the keys are assigned into it; a key of the same name is
// overwritten by the common one.
JMJson Datasdk::PostDic(JMJson event) {
  // Read once, so that "time" and the time inside "session_id" agree.
  std::string time = getTimeStamp();
  // Comes from m_info, not m_settings, so it is empty until InitPost has run.
  event["product_code"] = m_info.productCode.value_or("");
  event["channel_code"] = m_settings.channelCode;
  event["time"] = time;
  event["real_channel_code"] = textOr(m_info.sdkChannelId, "1200");
  event["device_id"] = textOr(m_settings.deviceId, "***");
  event["device_name"] = systemField(false);
  event["device_os_v"] = systemField(true);
  event["sdk_v"] = "1.0.0";
  event["sdk_sub_v"] = "0";
  event["channel_sdk_v"] = "***";
  event["product_v"] = textOr(m_settings.productVersion, "0");
  // Made anew for each event: device id, time and a number from 0 to 99999 without leading zeros,
  // so a random 1234567 adds "34567". Without a device id it is "0".
  event["session_id"] = m_settings.deviceId
                            ? *m_settings.deviceId + time + std::to_string(m_random() % 100000u)
                            : std::string("0");
  event["debug"] = "fail";
  // The one common key that is left out when its value is missing; the others get a fallback.
  if (m_settings.advertisingId) event["ad_id"] = *m_settings.advertisingId;
  return event;
}

int Datasdk::httpRequestAsyn(const JMJson& event, const std::string& url, bool isPost) {
  JMHttpRequest request;
  request.url = url;
  request.post = isPost;
  if (!event.is_null()) {
    try {
      // dump throws on text that isn't valid UTF-8, which a role name from the game might contain;
      // catching it here keeps the exception out of the game.
      request.body = event.dump();
    } catch (const nlohmann::json::exception& error) {
      JM_LOG_ERROR("json format error reason %s", error.what());
      return -1;
    }
  }
  request.timeoutSeconds = 5;
  // Sent means the service took the event: it answered with success.
  m_http.send(std::move(request), [](JMHttpReply reply) {
    JM_LOG_INFO("--block回调数据--%s---%d", "main", static_cast<int>(reply.body.size()));
    if (reply.answered) JM_LOG_INFO("请求-->%s", reply.body.c_str());
    // An answer alone isn't success: a 404 is answered too, but falls to the next branch with its
    // status.
    if (reply.answered && reply.status >= 200 && reply.status < 300) {
      tellResult(0);
    } else if (reply.answered) {
      JM_LOG_INFO("DataSDK-->统计请求失败 (HTTP %ld)", reply.status);
    } else {
      JM_LOG_INFO("DataSDK-->统计请求失败 (%s)", reply.error.c_str());
    }
  });
  return 0;
}

void Datasdk::postmassage(int result) { tellResult(result); }

// Device ids and tokens ride in the event, so only the path is logged.
// With no service address (the bundle's default) an event has nowhere to go.
void Datasdk::send(const char* path, JMJson event) {
  if (m_settings.baseAddress.empty()) {
    JM_LOG_INFO("DataSDK--> no TQStatsServer: event %s not sent", path);
    return;
  }
  JM_LOG_INFO("DataSDK--> event %s", path);
  int result = httpRequestAsyn(PostDic(std::move(event)), m_settings.baseAddress + path, true);
  // Only a failure to build the body is reported here; once a request is under way, its callback
  // logs the outcome.
  if (result != 0) postmassage(result);
}

// The same id and nick fill both the user and the platform keys. missing stands in for either one:
// role events pass "无", the others an empty text.
JMJson Datasdk::playerKeys(const char* missing) const {
  std::string id = textOr(m_info.sdkChannelUID, missing);
  std::string nick = textOr(m_info.sdkUserNick, missing);
  return {{"user_id", id}, {"user_name", nick}, {"platform_id", id}, {"platform_username", nick}};
}

void Datasdk::InitPost(const std::string&, const JMOptText& channelCode) {
  JM_LOG_INFO("DataSDK-->初始化版本%s", "1.2.0");
  m_info.sdkChannelId = channelCode;
  // Stored before the checks because PostDic takes the code from m_info, also for the events after
  // this one.
  m_info.productCode = m_settings.productCode;
  if (!m_info.productCode || m_info.productCode->empty()) {
    JM_LOG_WARN("DataSDK-->plist中TQGameId未设置或错误");
    return;
  }
  // Counted in characters, not bytes: 11 pass, 12 are refused and the init event isn't sent.
  if (characterCount(*m_info.productCode) >= 12) {
    JM_LOG_WARN("DataSDK-->plist中TQGameId格式错误");
    return;
  }
  send("/v2/sdk_init", {{"type", "success"}});
}

void Datasdk::LoginStartPost() { send("/v2/user_login", {{"type", "start"}}); }

void Datasdk::LoginFinishPost(const JMOptText& userId, const JMOptText& userNick) {
  // Stored before playerKeys reads them; an absent value also clears that of an earlier login.
  m_info.sdkChannelUID = userId;
  m_info.sdkUserNick = userNick;
  JMJson event = {{"type", "success"}};
  event.update(playerKeys(""));
  send("/v2/user_login", std::move(event));
}

void Datasdk::LogoutPost() {
  JMJson event = {{"type", "start"}};
  event.update(playerKeys(""));
  send("/v2/user_logout", std::move(event));
}

void Datasdk::SetdataPostWithState(const std::string& state, const JMOptText& roleId, const JMOptText& roleName,
                                   const JMOptText& serverId, const JMOptText& serverName, const JMOptText& level,
                                   const JMOptText& vipLevel) {
  // Kept for later calls: PayPostWithOrderID and extrasParamsForTQ take the role and server from
  // here.
  m_info.gameRoleID = roleId;
  m_info.gameRoleName = roleName;
  m_info.serverId = serverId;
  m_info.serverName = serverName;
  m_info.gameUserLevel = level;
  m_info.vipLevel = vipLevel;
  JMJson event = JMJson::object();
  // Another state leaves "type" out, but the event is still sent.
  if (state == "create" || state == "set" || state == "levelup") event["type"] = state;
  event["role_id"] = textOr(roleId, "");
  event["role_name"] = textOr(roleName, "");
  event["server_id"] = textOr(serverId, "");
  event["server_name"] = textOr(serverName, "");
  event["level"] = textOr(level, "");
  event["vip_level"] = textOr(vipLevel, "");
  event.update(playerKeys("无"));
  send("/v2/role", std::move(event));
}

void Datasdk::PayPostWithOrderID(const JMOptText& orderId, const JMOptText& goodId, const JMOptText& productName,
                                 size_t count, float amount) {
  // "%f" writes six decimals, so 6.5 becomes "6.500000"; even the largest float, with 39 digits
  // before the point, fits.
  char amountText[64];
  std::snprintf(amountText, sizeof amountText, "%f", static_cast<double>(amount));
  JMJson event = {{"type", "start"}};
  event.update(playerKeys(""));
  event["role_id"] = textOr(m_info.gameRoleID, "");
  event["role_name"] = textOr(m_info.gameRoleName, "");
  event["server_id"] = textOr(m_info.serverId, "");
  event["server_name"] = textOr(m_info.serverName, "");
  event["order_id"] = textOr(orderId, "0");
  event["good_id"] = textOr(goodId, "");
  event["good_name"] = textOr(productName, "");
  event["amount"] = amountText;
  event["count"] = std::to_string(count);
  event["price"] = "1";
  send("/v2/pay", std::move(event));
}

std::string Datasdk::extrasParamsForTQ(const std::string& text, const std::string& orderId) {
  std::string joined;
  for (const JMOptText& part : {m_info.serverId, m_info.gameRoleID, m_info.serverName, m_info.gameRoleName,
                                JMOptText(orderId)}) {
    // A missing part is written as "(null)", so there are five parts whatever is known and each
    // keeps its place.
    joined += textOr(part, "(null)") + "Data-S-DK";
  }
  JM_LOG_INFO("DataSDK-->透传拼接:%s", joined.c_str());
  char* escaped = curl_easy_escape(nullptr, joined.data(), static_cast<int>(joined.size()));
  // curl returns null on failure; the result is then just text.
  std::string result = escaped ? escaped : "";
  curl_free(escaped);
  // Done after escaping, when a '+' from the input is already "%2B" and "%20" can only stand for a
  // space. text is appended as it is, unescaped.
  return replaceAll(result, "%20", "+") + text;
}

} // namespace zelo
