/*
 * Maps a flat debit reply onto the model: "z" is the code, "c" the message and "b" the order.
 */
#include "DiscountPayWay.h"

#include "JMLooseRead.h"

namespace zelo {

DiscountPayWay DiscountPayWay::responseWithDic(const JMJson& reply) {
  DiscountPayWay model;
  model.code = JMLooseRead::field(reply, "z");
  model.mesage = JMLooseRead::field(reply, "c");
  model.orderID = JMLooseRead::field(reply, "b");
  return model;
}

} // namespace zelo
