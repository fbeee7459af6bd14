#pragma once
// Reply model: Voucher balance.
#include "BXBaseResponse.h"

namespace zelo {

struct GetMyDiscountResult : BXBaseResponse {
  JMJson discountNum;

  static GetMyDiscountResult responseWithDic(const JMJson& reply);
};

} // namespace zelo
