#pragma once
// The account platform's configuration and session. Configuration comes from
// the bundle's "BX.plist" (an XML property list); session values persist in
// two stores under the user's data folder: "defaults.json" for the plain
// values and "secure.json" for the password, session id and token, both of
// mode 0600. A getter reads its store on every call. Thread: main.
#include "JMKeyValueFile.h"

#include <map>
#include <optional>
#include <string>

namespace zelo {

class ShareVale {
public:
  // bundleDir holds "BX.plist" and "BXAppInfo/Channel"; dataDir the stores.
  ShareVale(std::string bundleDir, std::string dataDir);

  // "$XDG_DATA_HOME/morix/account", or "~/.local/share/morix/account".
  static std::string defaultDataDir();

  // The text values of "BX.plist"; nothing when it is missing or unreadable.
  std::optional<std::map<std::string, std::string>> getBXPlist() const;

  // Configuration, kept once found.
  JMOptText appKey();
  JMOptText gameID();
  JMOptText appID();
  JMOptText chanelid();
  // The account server's base address, the wire codec's shift table and the
  // web-page signing key: settings of the bundle shared with the server.
  JMOptText serverAddress() { return cached(m_serverAddress, "BEXORA_SERVER"); }
  JMOptText codecTable() { return cached(m_codecTable, "BEXORA_CODEC_TABLE"); }
  JMOptText signKey() { return cached(m_signKey, "BEXORA_SIGNKEY"); }
  void setAppID(JMOptText value) { m_appID = std::move(value); }
  void setGameID(JMOptText value) { m_gameID = std::move(value); }
  void setChanelid(JMOptText value) { m_chanelid = std::move(value); }
  // Replace the cached value in memory only.
  void setAppKey(JMOptText value) { m_appKey = std::move(value); }
  void setPhoneType(JMOptText value) { m_phoneType = std::move(value); }
  void setVersion(JMOptText value) { m_version = std::move(value); }

  std::string phoneType() const { return m_phoneType.value_or("3"); }
  std::string version() const;
  // The device's advertising identifier; none on this system.
  JMOptText advertisingId() const { return std::nullopt; }

  // Persisted values.
  unsigned long loginStyle() const;
  void setLoginStyle(unsigned long value);
  JMOptText userName() const { return text(m_defaults, "BX_username"); }
  // A player is logged in: the account's screens send nothing without one.
  bool loggedIn() const {
    JMOptText name = userName();
    return name && !name->empty();
  }
  void setUserName(const JMOptText& value) { setText(m_defaults, "BX_username", value); }
  JMOptText passWord() const { return text(m_secure, "BX_pwd"); }
  void setPassWord(const JMOptText& value) { setText(m_secure, "BX_pwd", value); }
  JMOptText sid() const { return text(m_secure, "BX_sid"); }
  void setSid(const JMOptText& value) { setText(m_secure, "BX_sid", value); }
  JMOptText isRz() const { return text(m_defaults, "BX_isRz"); }
  void setIsRz(const JMOptText& value) { setText(m_defaults, "BX_isRz", value); }
  JMOptText subUserName() const { return text(m_defaults, "BX_subUserName"); }
  void setSubUserName(const JMOptText& value) { setText(m_defaults, "BX_subUserName", value); }
  JMOptText loginToken() const { return text(m_secure, "BX_loginToken"); }
  void setLoginToken(const JMOptText& value) { setText(m_secure, "BX_loginToken", value); }
  JMOptText noticeId() const { return text(m_defaults, "BX_noticeId"); }
  void setNoticeId(const JMOptText& value) { setText(m_defaults, "BX_noticeId", value); }
  bool isNotAutoLogin() const;
  void setIsNotAutoLogin(bool value);
  JMOptText ptbValue() const { return text(m_defaults, "BX_ptbValue"); }
  void setPtbValue(const JMOptText& value) { setText(m_defaults, "BX_ptbValue", value); }
  long long suHomeCount() const { return integer("BX_suHomeCount"); }
  void setSuHomeCount(long long value) { m_defaults.set("BX_suHomeCount", value); }
  long long suGiftCount() const { return integer("BX_suGiftCount"); }
  void setSuGiftCount(long long value) { m_defaults.set("BX_suGiftCount", value); }
  long long suCouponCount() const { return integer("BX_suCouponCount"); }
  void setSuCouponCount(long long value) { m_defaults.set("BX_suCouponCount", value); }

  // A logout leaves an empty user name and no password, session id or token.
  void clearAfterLogout();

  // The secure store, also home of the local account list.
  JMKeyValueFile& secureStore() { return m_secure; }

  // In-memory values.
  JMOptText iosWapBoxUrl;
  bool isHideSuspend = false;
  JMOptText userID;
  JMOptText productName;
  JMOptText productDesc;

private:
  JMOptText cached(JMOptText& slot, const char* key);
  static JMOptText text(const JMKeyValueFile& store, const std::string& key);
  static void setText(JMKeyValueFile& store, const std::string& key, const JMOptText& value);
  long long integer(const std::string& key) const;

  std::string m_bundleDir;
  JMKeyValueFile m_defaults;
  JMKeyValueFile m_secure;
  JMOptText m_appKey;
  JMOptText m_gameID;
  JMOptText m_appID;
  JMOptText m_chanelid;
  JMOptText m_phoneType;
  JMOptText m_version;
  JMOptText m_serverAddress;
  JMOptText m_codecTable;
  JMOptText m_signKey;
};

} // namespace zelo
