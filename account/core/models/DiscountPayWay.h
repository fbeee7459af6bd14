#pragma once
// Reply model: Voucher and star-coin debits.
#include "BXBaseResponse.h"

namespace zelo {

struct DiscountPayWay : BXBaseResponse {
  JMJson orderID;

  static DiscountPayWay responseWithDic(const JMJson& reply);
};

} // namespace zelo
