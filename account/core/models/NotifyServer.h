#pragma once
// Reply model: Web-pay orders and the WeChat coin top-up.
#include "BXBaseResponse.h"

namespace zelo {

struct NotifyServer : BXBaseResponse {
  JMJson messge;
  JMJson url;

  static NotifyServer responseWithDic(const JMJson& reply);
};

} // namespace zelo
