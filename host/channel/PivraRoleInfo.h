#pragma once
// A game role as the channel SDK hands it to its channel plug-in.
#include <nlohmann/json.hpp>

#include <string>

namespace zelo {

struct PivraRoleInfo {
  std::string serverId;
  std::string serverName;
  std::string gameRoleName;
  std::string gameRoleID;
  std::string gameUserBalance;
  std::string vipLevel;
  std::string gameUserLevel;
  std::string partyName;
  std::string roleCreatTime;
  std::string fightPower;
  std::string profession;

  // The text form of a script's value: a text as it is, a number in its
  // shortest form, true and false as "1" and "0"; nothing (and null) as the
  // empty text.
  static std::string textOf(const nlohmann::ordered_json& value);
};

} // namespace zelo
