#pragma once
// What the pay centre hands to an order or debit request: the game's order
// (JMPayOrder, under the same names) with what the payment adds. Every
// value is a text sent unchanged; a missing one leaves its key out.
#include "JMAccountJson.h"

namespace zelo {

struct BXPayOrder {
  JMOptText money;
  JMOptText realMoney;
  JMOptText cid;
  JMOptText orderNumber;
  JMOptText discount;
  JMOptText payType;
  JMOptText roleId;
  JMOptText serverId;
  JMOptText productName;
  JMOptText productDesc;
  JMOptText cpExtend;
};

} // namespace zelo
