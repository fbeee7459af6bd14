/*
 * Joins two levels of the reply: code and message come from the top, the notice itself from
 * "data".
 */
#include "GetNotice.h"

#include "JMLooseRead.h"

namespace zelo {

GetNotice GetNotice::responseWithDic(const JMJson& reply) {
  GetNotice model;
  JMJson data = JMLooseRead::field(reply, "data");
  model.code = JMLooseRead::field(reply, "code");
  model.content = JMLooseRead::field(data, "content");
  // Kept as text, so a status of 1 reads as "1".
  model.status = textForm(JMLooseRead::field(data, "status"));
  model.mesage = JMLooseRead::field(reply, "msg");
  model.noticeId = JMLooseRead::field(data, "id");
  return model;
}

} // namespace zelo
