#pragma once
// Reply model: WeChat app-pay data (no request builds it).
#include "BXBaseResponse.h"

namespace zelo {

struct WeiXinInfo : BXBaseResponse {
  JMJson appid;
  JMJson noncestr;
  JMJson package;
  JMJson partnerid;
  JMJson prepayid;
  JMJson sign;
  JMJson timestamp;

  static WeiXinInfo responseWithDic(const JMJson& reply);
};

} // namespace zelo
