#pragma once
// Reply model: Quick pay (no request builds it).
#include "BXBaseResponse.h"

namespace zelo {

struct QuickPay : BXBaseResponse {
  JMJson url;
  JMJson orderID;

  static QuickPay responseWithDic(const JMJson& reply);
};

} // namespace zelo
