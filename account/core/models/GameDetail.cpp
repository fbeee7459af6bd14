/*
 * Reads the details from the nested "data" value, not from the reply's top level, and leaves the
 * inherited code and mesage unset.
 */
#include "GameDetail.h"

#include "JMLooseRead.h"

namespace zelo {

GameDetail GameDetail::responseWithDic(const JMJson& reply) {
  GameDetail model;
  JMJson data = JMLooseRead::field(reply, "data");
  model.iconURL = JMLooseRead::field(data, "z");
  model.desc = JMLooseRead::field(data, "b");
  model.downLoadURL = JMLooseRead::field(data, "e");
  model.gameName = JMLooseRead::field(data, "f");
  return model;
}

} // namespace zelo
