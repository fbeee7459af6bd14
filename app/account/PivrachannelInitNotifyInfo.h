/*
 * Supplies the name and dictionary that initWithDictionary posts after starting the SDK; state 1,
 * the default, gives error 0 and any other state -1.
 */
#pragma once
// The channel plug-in's init-finished notification.
#include "IChannelPlugin.h"

namespace zelo {

struct PivrachannelInitNotifyInfo {
  long state = 1;
  std::string message = "init message";

  static PivrachannelInitNotifyInfo info() { return {}; }
  static PivrachannelInitNotifyInfo successInfo() { return {}; }
  std::string getNotifyName() const { return IChannelPlugin::kInitDidFinished; }
  IChannelPlugin::Info getNotifyDic() const {
    return {{"error", state == 1 ? 0 : -1}, {"msg", state == 1 ? "channel init success" : "channel init fail"}};
  }
};

} // namespace zelo
