/*
 * Reads the contacts from the nested "data" value; the message comes from there too, under "d",
 * and the inherited code is not filled.
 */
#include "HelpQQAndTel.h"

#include "JMLooseRead.h"

namespace zelo {

HelpQQAndTel HelpQQAndTel::responseWithDic(const JMJson& reply) {
  HelpQQAndTel model;
  JMJson data = JMLooseRead::field(reply, "data");
  model.QQ = JMLooseRead::field(data, "b");
  model.TEL = JMLooseRead::field(data, "z");
  model.mesage = JMLooseRead::field(data, "d");
  model.ttbRate = JMLooseRead::field(data, "c");
  model.libaoShow = JMLooseRead::field(data, "e");
  return model;
}

} // namespace zelo
