/*
 * Reads the coin balance from "b", with the same flat key layout as GetMyDiscountResult: "z" code,
 * "c" message.
 */
#include "GetMyPtbResult.h"

#include "JMLooseRead.h"

namespace zelo {

GetMyPtbResult GetMyPtbResult::responseWithDic(const JMJson& reply) {
  GetMyPtbResult model;
  model.code = JMLooseRead::field(reply, "z");
  model.ptb = JMLooseRead::field(reply, "b");
  model.mesage = JMLooseRead::field(reply, "c");
  return model;
}

} // namespace zelo
