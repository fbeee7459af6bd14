#pragma once
// One sub-account of the logged-in account in the current game; isShow is
// the row's unfolded state, never part of a reply. Thread: any.
#include "JMAccountJson.h"

#include <string>
#include <vector>

namespace zelo {

struct BXSuSubNameModel {
  std::string rolename, zonename, rolelevel, lasttime, nickname;
  JMOptText username;
  bool isShow = false;

  static std::vector<BXSuSubNameModel> listFrom(const JMJson& array);
  // A new name is sent only with 1 to 8 UTF-16 code units, as typed.
  static bool isValidName(const std::string& name);
};

} // namespace zelo
