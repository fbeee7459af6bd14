#pragma once
// Reply model: pay ways (no request builds it).
#include "BXBaseResponse.h"

#include <vector>

namespace zelo {

struct PayWay : BXBaseResponse {
  std::vector<PayWay> data;

  static PayWay responseWithDic(const JMJson& reply);
};

} // namespace zelo
