/*
 * Login and payment each make a call into m_sdk and finish in callbacks that capture this, so the
 * plug-in must outlive a pending login or payment. A login result updates m_helper first and then
 * goes through m_cooperater, which stores the player and posts the notification; init and payment
 * results are posted from here directly. The channel code comes from the start configuration if it
 * has one, otherwise from the bundle's file, which is tried as a plain property list before it is
 * deciphered.
 */
#include "PivraChannel.h"

#include "JMLog.h"
#include "JMLooseRead.h"
#include "JMPlistReader.h"
#include "PivraChannelRechargeNotiInfo.h"
#include "PivrachannelInitNotifyInfo.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace zelo {

namespace {

std::optional<std::string> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Booleans that JMLooseRead::text yields nothing for become "1" or "0"; any other value without a
// text form becomes an empty string.
std::string textForm(const IChannelPlugin::Info& value) {
  return JMLooseRead::text(value).value_or(value.is_boolean() ? (value.get<bool>() ? "1" : "0") : "");
}

// Single DES lives in OpenSSL's legacy provider, loaded into a library
// context of its own so the rest of the process keeps the default set.
struct LegacyCiphers {
  // Members initialize in declaration order, so the context exists before the providers, and the
  // legacy provider before the DES fetch. A step whose prerequisite is null is skipped and leaves
  // null itself.
  OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* legacy = context ? OSSL_PROVIDER_load(context, "legacy") : nullptr;
  OSSL_PROVIDER* base = context ? OSSL_PROVIDER_load(context, "default") : nullptr;
  EVP_CIPHER* des = legacy ? EVP_CIPHER_fetch(context, "DES-ECB", nullptr) : nullptr;
  // The cipher and the providers go before the context that holds them. The two free calls accept
  // null, so a partly failed set-up unwinds too.
  ~LegacyCiphers() {
    EVP_CIPHER_free(des);
    if (base) OSSL_PROVIDER_unload(base);
    if (legacy) OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(context);
  }
};

} // namespace

PivraChannel::PivraChannel(BexoraSDK& sdk, JMNotificationCenter& center, std::string bundleDir)
    : m_sdk(sdk), m_center(center), m_bundleDir(std::move(bundleDir)), m_cooperater(center) {}

int PivraChannel::initWithDictionary(const Info& configuration) {
  // A configuration that is not an object is stored as an empty one, which makes channelCode turn
  // to the bundle's file.
  m_cooperater.channelCfgDic = configuration.is_object() ? configuration : Info::object();
  m_sdk.didFinishLaunching();
  PivrachannelInitNotifyInfo payload = PivrachannelInitNotifyInfo::successInfo();
  m_center.post(payload.getNotifyName(), payload.getNotifyDic());
  return 0;
}

std::string PivraChannel::channelCode() {
  const Info& start = m_cooperater.channelCfgDic;
  if (start.is_object() && !start.empty() && start.contains("channel_type")) return textForm(start["channel_type"]);
  Info file = findConfigDict();
  // The default code applies only when the file yields no entries; a file that has entries but no
  // channel_type gives an empty string.
  if (file.empty()) return "977";
  return file.contains("channel_type") ? textForm(file["channel_type"]) : std::string();
}

int PivraChannel::login() {
  // While the window is open a further call does nothing and still returns 0. The flag is set
  // before the SDK call, so a callback that ran inside that call could still clear it.
  if (m_helper.hasShowLogin) return 0;
  m_helper.hasShowLogin = true;
  m_sdk.loadLoginViewResultSuccess(
      [this](const std::string&, const std::string& userName, const std::string& sign, const std::string& rzStatus) {
        m_helper.hasShowLogin = false;
        m_helper.rzStatus = rzStatus;
        PivraChanneLoginNotifyInfo payload = PivraChanneLoginNotifyInfo::info();
        payload.uid = userName;
        payload.userNick = userName;
        payload.sessionId = sign;
        m_cooperater.loginStateChange(payload);
      },
      [this](long long code, const std::string&) {
        // Other failures leave the window open; it reports them itself.
        if (code == -9) loggedOut();
      });
  return 0;
}

// Shared by logout and by login failure -9. The "0" status makes realNameInfo report an unverified
// player from here on.
void PivraChannel::loggedOut() {
  m_helper.hasShowLogin = false;
  m_helper.rzStatus = "0";
  m_cooperater.isLogin = false;
  m_cooperater.loginStateChange(PivraChanneLoginNotifyInfo::zhuxiaoInfo());
}

int PivraChannel::logout() {
  m_sdk.LoginOut();
  loggedOut();
  return 0;
}

int PivraChannel::isLogined(const std::function<void(bool)>& callback) {
  if (callback) callback(m_cooperater.isLogin);
  return 0;
}

IChannelPlugin::Info PivraChannel::realNameInfo() const {
  long long status = JMLooseRead::integer(Info(m_helper.rzStatus));
  // The ages are fixed per status, not the player's own: 0 gives realName false and age -1, 2
  // gives true and 10, any other number true and 20.
  int age = status == 0 ? -1 : status == 2 ? 10 : 20;
  return {{"realName", status != 0}, {"age", age}, {"realResumeGame", true}, {"other", ""}};
}

void PivraChannel::updateUserId(const Info& value) {
  // An empty or non-string value is ignored, so the id already recorded stays.
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) m_cooperater.userId = value.get<std::string>();
}

void PivraChannel::updateUserNick(const Info& value) {
  if (value.is_string() && !value.get_ref<const std::string&>().empty())
    m_cooperater.userNick = value.get<std::string>();
}

void PivraChannel::updateUserDict(const Info& dictionary) {
  // Unlike the id and nick, the old dictionary is not kept on bad input: a non-object replaces it
  // with an empty one.
  m_cooperater.userDict = dictionary.is_object() ? dictionary : Info::object();
}

void PivraChannel::updatePayDict(const Info& dictionary) {
  m_cooperater.payDict = dictionary.is_object() ? dictionary : Info::object();
}

void PivraChannel::updateRoleInfoWith(const PivraRoleInfo& role, bool) {
  // The create flag is ignored, so a new role and an updated one send the same data. The outcome
  // is only logged; no notification is posted.
  m_sdk.SetUserInfoDataWithRoleId(role.gameRoleID, role.gameRoleName, role.gameUserLevel, role.serverId,
                                  role.serverName, "", [](int outcome) {
                                    if (outcome == 1) JM_LOG_INFO("PivraChannel::updateRoleInfoWith 提交成功");
                                    else if (outcome == 2) JM_LOG_INFO("PivraChannel::updateRoleInfoWith 信息不全");
                                    else if (outcome == 0) JM_LOG_INFO("PivraChannel::updateRoleInfoWith 服务连接失败");
                                    else JM_LOG_INFO("PivraChannel::updateRoleInfoWith %d", outcome);
                                  });
}

int PivraChannel::buyOrderId(const std::string& orderId, const PivraProductInfo& product, const PivraRoleInfo& role) {
  m_cooperater.orderId = orderId;
  m_cooperater.productInfo = product;
  m_cooperater.roleInfo = role;
  // Both order ids are captured by value, because the callback may run after the caller's
  // references are gone or after a later order has overwritten m_cooperater.orderId.
  auto report = [this, orderId, cpOrderId = product.productOrderID](long state) {
    PivraChannelRechargeNotiInfo payload = PivraChannelRechargeNotiInfo::info();
    payload.aggregatorOrderID = orderId;
    payload.cpOrderID = cpOrderId;
    payload.state = state;
    m_center.post(payload.getNotifyName(), payload.getNotifyDic());
  };
  JMPayOrder order{.roleId = role.gameRoleID,
                   .serverId = role.serverId,
                   .money = moneyText(product.amount),
                   .cpExtend = orderId,
                   .productName = product.productName,
                   .productDesc = product.productDesc};
  // Returning 0 below says only that the request was made; the result arrives through report.
  // State 1 is sent as error 0 and state 3 as error -31.
  m_sdk.loadToPayVCWithroleid(
      order, [report](const std::string&, const std::string&) { report(1); },
      [report](const std::string&, long long, const std::string&) { report(3); });
  return 0;
}

int PivraChannel::openURL(const std::string& url) {
  m_sdk.openURL(url);
  return 0;
}

unsigned PivraChannel::supportedInterfaceOrientationsForWindow() {
  return m_sdk.supportedInterfaceOrientationsForWindow();
}

std::optional<std::string> PivraChannel::configKey() const {
  auto info = JMPlistReader::readFile(m_bundleDir + "/Info.plist");
  if (!info || !info->is_object() || !info->contains("PivraChannelCfgKey")) return std::nullopt;
  const Info& key = (*info)["PivraChannelCfgKey"];
  if (!key.is_string()) return std::nullopt;
  return key.get<std::string>();
}

IChannelPlugin::Info PivraChannel::findConfigDict() const {
  auto bytes = readBytes(m_bundleDir + "/pivraChannel.cfg");
  if (!bytes) return Info::object();
  auto plain = JMPlistReader::read(*bytes);
  // An empty property list is not accepted here and goes on to the deciphering attempt.
  if (plain && plain->is_object() && !plain->empty()) return *plain;
  std::optional<Info> dictionary;
  auto key = configKey();
  if (!key) JM_LOG_ERROR("PivraChannel::findConfigDict no key for the enciphered configuration (PivraChannelCfgKey)");
  auto deciphered = key ? DES128DecryptData(*bytes, *key) : std::nullopt;
  // The deciphered bytes are themselves a property list holding a keyed archive, hence two steps:
  // parse it, then unarchive the dictionary. A failure in either ends in the empty result below.
  if (auto archive = deciphered ? JMPlistReader::read(*deciphered) : std::nullopt)
    dictionary = JMPlistReader::unarchiveDictionary(*archive);
  if (!dictionary || dictionary->empty()) {
    JM_LOG_ERROR("PivraChannel::findConfigDict 参数配置文件读取失败");
    return Info::object();
  }
  return *dictionary;
}

std::optional<std::string> PivraChannel::DES128DecryptData(const std::string& data, const std::string& key) {
  // Built on the first call and kept until the process exits, so if the legacy provider fails to
  // load then, later calls return nothing as well.
  static LegacyCiphers ciphers;
  // The limit of 67,108,864 bytes also keeps the size within int for the cast in
  // EVP_DecryptUpdate.
  if (!ciphers.des || data.empty() || data.size() > (1u << 26)) return std::nullopt;
  unsigned char keyBytes[9] = {};
  for (size_t i = 0; i < 8 && i < key.size(); ++i) keyBytes[i] = static_cast<unsigned char>(key[i]);
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!context || EVP_DecryptInit_ex2(context.get(), ciphers.des, keyBytes, nullptr, nullptr) != 1)
    return std::nullopt;
  // EVP_DecryptUpdate may write up to one block more than its input, and a DES block is 8 bytes.
  std::string out(data.size() + 8, '\0');
  int length = 0, tail = 0;
  auto* output = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_DecryptUpdate(context.get(), output, &length, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) != 1 ||
      EVP_DecryptFinal_ex(context.get(), output + length, &tail) != 1)
    return std::nullopt;
  // The last block is held back until the final call strips its padding. For 24 bytes with 5 of
  // padding, length is 16 and tail 3, so 19 remain.
  out.resize(static_cast<size_t>(length + tail));
  return out;
}

IChannelPlugin::Info PivraChannel::praramsDicFromAtEqualStr(const std::string& text) {
  Info dictionary = Info::object();
  size_t at = 0;
  // The <= lets an empty text or a trailing '&' yield one more piece, stored as "" under the key
  // "".
  while (at <= text.size()) {
    size_t end = std::min(text.find('&', at), text.size());
    std::string piece = text.substr(at, end - at);
    size_t first = piece.find('=');
    std::string key = first == std::string::npos ? piece : piece.substr(0, first);
    // A piece without '=' is both key and value: "a" gives {"a": "a"}. With several, the middle is
    // dropped: "a=b=c" gives {"a": "c"}. A repeated key keeps its last value.
    dictionary[key] = first == std::string::npos ? piece : piece.substr(piece.rfind('=') + 1);
    at = end + 1;
  }
  return dictionary;
}

// Works on the digits as text, so no floating-point rounding enters: "6.599" gives "6.59". Reading
// stops at the first unexpected character, so "-5" and "abc" give "0.00".
std::string PivraChannel::moneyText(const std::string& amount) {
  size_t at = amount.find_first_not_of(" \t");
  if (at == std::string::npos) return "0.00";
  std::string whole, fraction;
  for (; at < amount.size() && isdigit(static_cast<unsigned char>(amount[at])); ++at) whole += amount[at];
  if (at < amount.size() && amount[at] == '.')
    for (++at; at < amount.size() && isdigit(static_cast<unsigned char>(amount[at])) && fraction.size() < 2; ++at)
      fraction += amount[at];
  // Strips leading zeros but keeps the last digit: "007" becomes "7" and "000" becomes "0". An
  // empty whole part, as in ".5", is filled in next.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() ? whole.size() - 1 : 0));
  if (whole.empty()) whole = "0";
  while (fraction.size() < 2) fraction += '0';
  return whole + "." + fraction;
}

} // namespace zelo
