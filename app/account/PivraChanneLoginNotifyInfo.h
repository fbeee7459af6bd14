/*
 * Carries the result of a channel login or logout and turns it into the notification name and
 * dictionary that the plug-in interface uses.
 */
#pragma once
// The channel plug-in's login (state 1) and logout (state 2) notification.
#include "IChannelPlugin.h"

namespace zelo {

struct PivraChanneLoginNotifyInfo {
  long state = 1;
  std::string message;
  std::string uid;
  std::string userNick;
  std::string sessionId;

  static PivraChanneLoginNotifyInfo info() { return {}; }
  static PivraChanneLoginNotifyInfo zhuxiaoInfo() {
    PivraChanneLoginNotifyInfo payload;
    payload.state = 2;
    return payload;
  }
  // Any state other than 1 counts as a logout, here and in getNotifyDic.
  std::string getNotifyName() const { return state == 1 ? IChannelPlugin::kLogin : IChannelPlugin::kLogout; }
  IChannelPlugin::Info getNotifyDic() const {
    if (state != 1) return {{"error", 0}, {"msg", "logout"}};
    IChannelPlugin::Info info = {{"error", 0}, {"msg", "login success"}};
    // Empty ids are left out, so receivers must allow for a missing key.
    if (!uid.empty()) info["userId"] = uid;
    if (!sessionId.empty()) info["sessionId"] = sessionId;
    return info;
  }
};

} // namespace zelo
