#pragma once
// One game of the bookings lists ("id" is kept as gid). Thread: any.
#include "JMAccountJson.h"

#include <string>
#include <vector>

namespace zelo {

struct BXSuOrderModel {
  JMJson gid;
  std::string pic1, gamename, welfare, gamesize, downloadnum, box_discount, booking;
  std::vector<std::string> fuli;

  // "%@ %@ %@人在玩"
  std::string showText() const;
  static std::vector<BXSuOrderModel> listFrom(const JMJson& array);
};

} // namespace zelo
