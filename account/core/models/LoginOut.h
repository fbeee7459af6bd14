#pragma once
// Reply model: Logout reply (no request builds it).
#include "BXBaseResponse.h"

namespace zelo {

struct LoginOut : BXBaseResponse {


  static LoginOut responseWithDic(const JMJson& reply);
};

} // namespace zelo
