/*
 * Takes the reply's "c" value as signStr and leaves the inherited code and mesage unset.
 */
#include "AlipayInfo.h"

#include "JMLooseRead.h"

namespace zelo {

AlipayInfo AlipayInfo::responseWithDic(const JMJson& reply) {
  AlipayInfo model;
  model.signStr = JMLooseRead::field(reply, "c");
  return model;
}

} // namespace zelo
