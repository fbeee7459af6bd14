#pragma once
// Reply model: Game details (no request builds it).
#include "BXBaseResponse.h"

namespace zelo {

struct GameDetail : BXBaseResponse {
  JMJson iconURL;
  JMJson desc;
  JMJson downLoadURL;
  JMJson gameName;

  static GameDetail responseWithDic(const JMJson& reply);
};

} // namespace zelo
