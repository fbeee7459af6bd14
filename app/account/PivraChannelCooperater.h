#pragma once
// The channel plug-in's state: the start configuration, the last payment and
// the logged-in player.
//
// Thread: main.
#include "JMNotificationCenter.h"
#include "PivraChanneLoginNotifyInfo.h"
#include "PivraProductInfo.h"
#include "PivraRoleInfo.h"

#include <string>

namespace zelo {

class PivraChannelCooperater {
public:
  using Info = IChannelPlugin::Info;

  explicit PivraChannelCooperater(JMNotificationCenter& center) : m_center(center) {}

  // State 1 or 2: records the player (or clears it) and posts the payload's
  // notification; any other state does nothing.
  void loginStateChange(const PivraChanneLoginNotifyInfo& payload);
  // Records without posting.
  void updateLoginInfo(const PivraChanneLoginNotifyInfo& payload);
  static unsigned intValueToInterfaceOrientationMask(const Info& configuration);
  static int countOfUIinterfaceOrientationMask(unsigned mask);
  static int interfaceOrientationMaskToInterfaceOrientation(unsigned mask);

  Info channelCfgDic = Info::object();
  std::string orderId;
  Info userExtInfo = Info::object();
  PivraProductInfo productInfo;
  PivraRoleInfo roleInfo;
  bool isLogin = false;
  bool isOnLogin = false;
  std::string userId;
  std::string userNick;
  std::string sessionId;
  Info userDict = Info::object();
  Info payDict = Info::object();

private:
  JMNotificationCenter& m_center;
};

} // namespace zelo
