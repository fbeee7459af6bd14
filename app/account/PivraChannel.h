#pragma once
// The channel plug-in the channel SDK loads: it hands each channel operation
// to the account platform's facade and reports the outcome on the SDK's
// notification center. It also reads the channel's configuration file
// "pivraChannel.cfg" from the bundle: a property list, or the older
// enciphered keyed archive (read only).
//
// Thread: main.
#include "BexoraSDK.h"
#include "IChannelPlugin.h"
#include "PivraChannelCooperater.h"
#include "PivraChannelHelper.h"

#include <functional>
#include <optional>
#include <string>

namespace zelo {

class PivraChannel : public IChannelPlugin {
public:
  PivraChannel(BexoraSDK& sdk, JMNotificationCenter& center, std::string bundleDir);

  int initWithDictionary(const Info& configuration) override;
  std::string channelCode() override;
  int login() override;
  int logout() override;
  std::string userId() override { return m_cooperater.userId; }
  std::string userNick() override { return m_cooperater.userNick; }
  std::string sessionId() override { return m_cooperater.sessionId; }
  void updateRoleInfoWith(const PivraRoleInfo& role, bool isCreate) override;
  int buyOrderId(const std::string& orderId, const PivraProductInfo& product, const PivraRoleInfo& role) override;
  int openURL(const std::string& url) override;
  unsigned supportedInterfaceOrientationsForWindow() override;

  std::string appId() const { return {}; }
  std::string appKey() const { return {}; }
  std::string appName() const { return {}; }
  std::string channelName() const { return "korvanet_iOS"; }
  std::string channelVersion() const { return "2.71"; }
  std::string frameworkVersion() const { return "v1"; }
  int loginCheckLevel() const { return 1; }
  int isLogined(const std::function<void(bool)>& callback);
  Info realNameInfo() const;
  void updateUserId(const Info& value);
  void updateUserNick(const Info& value);
  void updateUserDict(const Info& dictionary);
  void updatePayDict(const Info& dictionary);
  void updateRoleInfoWith(const PivraRoleInfo& role) { updateRoleInfoWith(role, false); }

  // The configuration file's dictionary; empty when there is none or it
  // cannot be read.
  Info findConfigDict() const;
  // Single DES, ECB, PKCS#7 padding; the key is the first 8 bytes of the
  // key text (zero-filled). Nothing when the bytes do not decipher.
  static std::optional<std::string> DES128DecryptData(const std::string& data, const std::string& key);
  // "a=1&b=2" -> {"a": "1", "b": "2"}: each piece's first part names its last.
  static Info praramsDicFromAtEqualStr(const std::string& text);
  // A decimal text of yuan with two decimals, rounded down: "6.5" -> "6.50".
  static std::string moneyText(const std::string& amount);

  PivraChannelCooperater& cooperater() { return m_cooperater; }
  PivraChannelHelper& helper() { return m_helper; }

private:
  void loggedOut();
  std::optional<std::string> configKey() const;

  BexoraSDK& m_sdk;
  JMNotificationCenter& m_center;
  std::string m_bundleDir;
  PivraChannelCooperater m_cooperater;
  PivraChannelHelper m_helper;
};

} // namespace zelo
