#pragma once
// Reply model: Platform-coin balance.
#include "BXBaseResponse.h"

namespace zelo {

struct GetMyPtbResult : BXBaseResponse {
  JMJson ptb;

  static GetMyPtbResult responseWithDic(const JMJson& reply);
};

} // namespace zelo
