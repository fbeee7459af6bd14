#pragma once
// Reply model: Platform-coin debit.
#include "BXBaseResponse.h"

namespace zelo {

struct PtbPay : BXBaseResponse {
  JMJson orderID;

  static PtbPay responseWithDic(const JMJson& reply);
};

} // namespace zelo
