#pragma once
// Reply model: Customer-service contacts.
#include "BXBaseResponse.h"

namespace zelo {

struct HelpQQAndTel : BXBaseResponse {
  JMJson QQ;
  JMJson TEL;
  JMJson ttbRate;
  JMJson libaoShow;

  static HelpQQAndTel responseWithDic(const JMJson& reply);
};

} // namespace zelo
