#pragma once
// The channel plug-in the channel SDK loads: the SDK hands it every channel
// operation, and it answers by posting the four notifications below on the
// SDK's notification center. Integer results are 0 for success.
//
// Thread: main, every operation.
#include "PivraProductInfo.h"
#include "PivraRoleInfo.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zelo {

class IChannelPlugin {
public:
  using Info = nlohmann::ordered_json;

  static constexpr const char* kInitDidFinished = "kChannelInitDidFinishedNotification";
  static constexpr const char* kLogin = "kChannelLoginNotification";
  static constexpr const char* kLogout = "kChannelLogoutNotification";
  static constexpr const char* kRechargeResult = "kChannelRechargeResultNotification";

  virtual ~IChannelPlugin() = default;

  // The launch form: the SDK's start configuration ("channel_type" and the
  // orientation switches).
  virtual int initWithDictionary(const Info& configuration) = 0;
  virtual std::string channelCode() = 0;
  virtual int login() = 0;
  virtual int logout() = 0;
  virtual std::string userId() = 0;
  virtual std::string userNick() = 0;
  virtual std::string sessionId() = 0;
  virtual void updateRoleInfoWith(const PivraRoleInfo& role, bool isCreate) = 0;
  virtual int buyOrderId(const std::string& orderId, const PivraProductInfo& product,
                         const PivraRoleInfo& role) = 0;
  // An address that opened the application.
  virtual int openURL(const std::string& url) = 0;
  virtual unsigned supportedInterfaceOrientationsForWindow() = 0;
};

} // namespace zelo
