#pragma once
// A sub-account of the platform account, from a reply item with the same
// keys (texts; numbers written out).
#include "JMAccountJson.h"

#include <string>
#include <vector>

namespace zelo {

struct BXSubViewModel {
  std::string nickname;
  std::string username;
  std::string sign;
  std::string login_time;
  std::string lasttime;

  static BXSubViewModel fromJson(const JMJson& item);
  // The object items of a reply's list; anything else gives none.
  static std::vector<BXSubViewModel> listFrom(const JMJson& items);
};

} // namespace zelo
