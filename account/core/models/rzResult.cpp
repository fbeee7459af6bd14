/*
 * Maps a real-name reply; "frz", "nrz" and "lmit" are the keys that LoginResult reads too, with
 * the same bool conversion for "frz".
 */
#include "rzResult.h"

#include "JMLooseRead.h"

namespace zelo {

rzResult rzResult::responseWithDic(const JMJson& reply) {
  rzResult model;
  model.code = JMLooseRead::field(reply, "z");
  model.mesage = JMLooseRead::field(reply, "b");
  model.isMustRZ = JMLooseRead::boolean(JMLooseRead::field(reply, "frz"));
  model.rzStatus = JMLooseRead::field(reply, "nrz");
  model.lmitTime = JMLooseRead::field(reply, "lmit");
  return model;
}

} // namespace zelo
