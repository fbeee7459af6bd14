/*
 * Maps a web-pay reply; its message lands in messge, so the inherited mesage stays unset.
 */
#include "NotifyServer.h"

#include "JMLooseRead.h"

namespace zelo {

NotifyServer NotifyServer::responseWithDic(const JMJson& reply) {
  NotifyServer model;
  model.messge = JMLooseRead::field(reply, "b");
  model.code = JMLooseRead::field(reply, "z");
  model.url = JMLooseRead::field(reply, "c");
  return model;
}

} // namespace zelo
