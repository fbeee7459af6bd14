/*
 * Turns the reply's "data" list into records of the model's own type, in the reply's order. The
 * outer model carries only dataArray, and each record leaves its own dataArray empty.
 */
#include "OrderRecords.h"

#include "JMLooseRead.h"

namespace zelo {

OrderRecords OrderRecords::responseWithDic(const JMJson& reply) {
  OrderRecords model;
  JMJson list = JMLooseRead::field(reply, "data");
  // Without a list the caller gets an empty dataArray.
  if (!list.is_array()) return model;
  for (const JMJson& element : list) {
    OrderRecords record;
    record.orderID = JMLooseRead::field(element, "z");
    record.amount = JMLooseRead::field(element, "b");
    record.Paytype = JMLooseRead::field(element, "paytype");
    record.creatSinceTime = JMLooseRead::field(element, "create_time");
    record.creatTime = JMLooseRead::field(element, "d");
    model.dataArray.push_back(std::move(record));
  }
  return model;
}

} // namespace zelo
