/*
 * Maps a flat reply in which "b" is the page address, so the order moves to "d".
 */
#include "QuickPay.h"

#include "JMLooseRead.h"

namespace zelo {

QuickPay QuickPay::responseWithDic(const JMJson& reply) {
  QuickPay model;
  model.code = JMLooseRead::field(reply, "z");
  model.url = JMLooseRead::field(reply, "b");
  model.mesage = JMLooseRead::field(reply, "c");
  model.orderID = JMLooseRead::field(reply, "d");
  return model;
}

} // namespace zelo
