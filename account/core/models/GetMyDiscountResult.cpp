/*
 * Maps a flat balance reply: the balance comes from "b" and the message from "c", beside the code
 * in "z".
 */
#include "GetMyDiscountResult.h"

#include "JMLooseRead.h"

namespace zelo {

GetMyDiscountResult GetMyDiscountResult::responseWithDic(const JMJson& reply) {
  GetMyDiscountResult model;
  model.code = JMLooseRead::field(reply, "z");
  model.discountNum = JMLooseRead::field(reply, "b");
  model.mesage = JMLooseRead::field(reply, "c");
  return model;
}

} // namespace zelo
