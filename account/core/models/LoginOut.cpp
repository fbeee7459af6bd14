/*
 * Takes only a code and a message from the reply, the message under "b".
 */
#include "LoginOut.h"

#include "JMLooseRead.h"

namespace zelo {

LoginOut LoginOut::responseWithDic(const JMJson& reply) {
  LoginOut model;
  model.code = JMLooseRead::field(reply, "z");
  model.mesage = JMLooseRead::field(reply, "b");
  return model;
}

} // namespace zelo
