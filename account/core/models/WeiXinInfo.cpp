/*
 * Copies the payment values from the nested "data" value under their own names; the inherited code
 * and mesage stay unset.
 */
#include "WeiXinInfo.h"

#include "JMLooseRead.h"

namespace zelo {

WeiXinInfo WeiXinInfo::responseWithDic(const JMJson& reply) {
  WeiXinInfo model;
  JMJson data = JMLooseRead::field(reply, "data");
  model.appid = JMLooseRead::field(data, "appid");
  model.noncestr = JMLooseRead::field(data, "noncestr");
  model.package = JMLooseRead::field(data, "package");
  model.partnerid = JMLooseRead::field(data, "partnerid");
  model.prepayid = JMLooseRead::field(data, "prepayid");
  model.sign = JMLooseRead::field(data, "sign");
  // Held as text even when the server sends a number.
  model.timestamp = textForm(JMLooseRead::field(data, "timestamp"));
  return model;
}

} // namespace zelo
