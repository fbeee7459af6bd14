#pragma once
// Reply model: App-pay order and coin top-up through the payment app.
#include "BXBaseResponse.h"

namespace zelo {

struct AlipayInfo : BXBaseResponse {
  JMJson signStr;

  static AlipayInfo responseWithDic(const JMJson& reply);
};

} // namespace zelo
