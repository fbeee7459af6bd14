#pragma once
// Reply model: Login notice.
#include "BXBaseResponse.h"

namespace zelo {

struct GetNotice : BXBaseResponse {
  JMJson content;
  JMJson status;
  JMJson noticeId;

  static GetNotice responseWithDic(const JMJson& reply);
};

} // namespace zelo
