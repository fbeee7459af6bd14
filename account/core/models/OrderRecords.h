#pragma once
// Reply model: pay records, one element per entry of the reply's "data" list.
#include "BXBaseResponse.h"

#include <vector>

namespace zelo {

struct OrderRecords : BXBaseResponse {
  JMJson orderID;
  JMJson amount;
  JMJson Paytype;
  JMJson creatSinceTime;
  JMJson creatTime;
  std::vector<OrderRecords> dataArray;

  static OrderRecords responseWithDic(const JMJson& reply);
};

} // namespace zelo
