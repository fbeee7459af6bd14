/*
 * Maps a flat debit reply with the same keys as DiscountPayWay, the order under "b".
 */
#include "PtbPay.h"

#include "JMLooseRead.h"

namespace zelo {

PtbPay PtbPay::responseWithDic(const JMJson& reply) {
  PtbPay model;
  model.code = JMLooseRead::field(reply, "z");
  model.mesage = JMLooseRead::field(reply, "c");
  model.orderID = JMLooseRead::field(reply, "b");
  return model;
}

} // namespace zelo
