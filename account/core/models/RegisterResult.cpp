/*
 * Maps a registration reply; the message sits under "d" because "b" and "c" carry the account name
 * and password.
 */
#include "RegisterResult.h"

#include "JMLooseRead.h"

namespace zelo {

RegisterResult RegisterResult::responseWithDic(const JMJson& reply) {
  RegisterResult model;
  model.code = JMLooseRead::field(reply, "z");
  model.userName = JMLooseRead::field(reply, "b");
  model.userPwd = JMLooseRead::field(reply, "c");
  model.mesage = JMLooseRead::field(reply, "d");
  return model;
}

} // namespace zelo
