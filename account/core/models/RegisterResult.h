/*
 * Holds the account name and password of a registration beside the inherited code and message.
 */
#pragma once
// Reply model: Registration.
#include "BXBaseResponse.h"

namespace zelo {

struct RegisterResult : BXBaseResponse {
  JMJson userName;
  JMJson userPwd;
  JMJson sign;
  JMJson sinceTime;

  static RegisterResult responseWithDic(const JMJson& reply);
};

} // namespace zelo
