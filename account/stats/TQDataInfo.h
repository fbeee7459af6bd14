#pragma once
// The values several statistics events share: product, channel, player and
// the last reported role. One instance, held by the statistics client.
#include "JMAccountJson.h"

namespace zelo {

struct TQDataInfo {
  JMOptText productCode;
  JMOptText sdkChannelId;
  JMOptText sdkChannelUID;
  JMOptText sdkUserNick;
  JMOptText sdkToken;
  JMOptText gameRoleID;
  JMOptText gameRoleName;
  JMOptText serverId;
  JMOptText serverName;
  JMOptText gameUserLevel;
  JMOptText vipLevel;
};

} // namespace zelo
