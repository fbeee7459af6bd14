#pragma once
// A payment the game asks for, the same from the channel to the pay centre.
// Every value is the game's text, passed on unchanged.
#include <string>

namespace zelo {

struct JMPayOrder {
  std::string roleId;
  std::string serverId;
  // The price in yuan, as the game passed it; the pay centre refuses a text
  // that is no number.
  std::string money;
  // The game's own text, returned with the order (the channel's order id).
  std::string cpExtend;
  std::string productName;
  std::string productDesc;
};

} // namespace zelo
