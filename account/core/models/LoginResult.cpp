/*
 * Copies a login reply's values unconverted into the model, except the real-name flag. The three
 * login requests of BXLoginAPI share it, so a changed key affects them all.
 */
#include "LoginResult.h"

#include "JMLooseRead.h"

namespace zelo {

LoginResult LoginResult::responseWithDic(const JMJson& reply) {
  LoginResult model;
  model.code = JMLooseRead::field(reply, "z");
  model.userName = JMLooseRead::field(reply, "b");
  model.urserPwd = JMLooseRead::field(reply, "c");
  model.sign = JMLooseRead::field(reply, "d");
  model.sinceTime = JMLooseRead::field(reply, "e");
  model.mesage = JMLooseRead::field(reply, "x");
  model.sid = JMLooseRead::field(reply, "sid");
  model.rz = JMLooseRead::field(reply, "rz");
  model.isCancel = JMLooseRead::field(reply, "ic");
  model.isck = JMLooseRead::field(reply, "isck");
  // Converted here, so readers get a plain bool whether or not the reply used a text or a number.
  model.isMustRZ = JMLooseRead::boolean(JMLooseRead::field(reply, "frz"));
  model.rzStatus = JMLooseRead::field(reply, "nrz");
  model.lmitTime = JMLooseRead::field(reply, "lmit");
  return model;
}

} // namespace zelo
