/*
 * Nests pay ways inside a model of the same type: the outer code and message come from "code" and
 * "msg", those of each entry from "z" and "b".
 */
#include "PayWay.h"

#include "JMLooseRead.h"

namespace zelo {

PayWay PayWay::responseWithDic(const JMJson& reply) {
  PayWay model;
  model.code = JMLooseRead::field(reply, "code");
  model.mesage = JMLooseRead::field(reply, "msg");
  JMJson list = JMLooseRead::field(reply, "data");
  if (!list.is_array()) return model;
  for (const JMJson& element : list) {
    PayWay way;
    way.code = JMLooseRead::field(element, "z");
    way.mesage = JMLooseRead::field(element, "b");
    model.data.push_back(std::move(way));
  }
  return model;
}

} // namespace zelo
