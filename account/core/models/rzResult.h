#pragma once
// Reply model: Real-name check.
#include "BXBaseResponse.h"

namespace zelo {

struct rzResult : BXBaseResponse {
  bool isMustRZ = false;
  JMJson rzStatus;
  JMJson lmitTime;

  static rzResult responseWithDic(const JMJson& reply);
};

} // namespace zelo
