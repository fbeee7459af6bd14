/*
 * Carries one payment's outcome from buyOrderId to the notification center, as fields flattened
 * into a dictionary.
 */
#pragma once
// The channel plug-in's recharge-result notification: state 1 paid, 2 and
// anything else failed.
#include "IChannelPlugin.h"

namespace zelo {

struct PivraChannelRechargeNotiInfo {
  long state = 1;
  std::string message = "recharge message";
  std::string aggregatorOrderID;
  std::string cpOrderID;
  std::string channelSDKOrderID;

  static PivraChannelRechargeNotiInfo info() { return {}; }
  std::string getNotifyName() const { return IChannelPlugin::kRechargeResult; }
  // Listeners get an error code instead of the state: 1 becomes 0, 2 becomes -32, anything else
  // -31.
  IChannelPlugin::Info getNotifyDic() const {
    return {{"msg", message},
            {"orderId", aggregatorOrderID},
            {"cpOrderId", cpOrderID},
            {"sdkOrderId", channelSDKOrderID},
            {"error", state == 1 ? 0 : state == 2 ? -32 : -31}};
  }
};

} // namespace zelo
