#pragma once
// Reply model: Phone-code, password-free and password login.
#include "BXBaseResponse.h"

namespace zelo {

struct LoginResult : BXBaseResponse {
  JMJson userName;
  JMJson urserPwd;
  JMJson sign;
  JMJson sinceTime;
  JMJson sid;
  JMJson rz;
  JMJson isCancel;
  JMJson isck;
  bool isMustRZ = false;
  JMJson rzStatus;
  JMJson lmitTime;

  static LoginResult responseWithDic(const JMJson& reply);
};

} // namespace zelo
