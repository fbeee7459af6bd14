/*
 * Turns a JSON value into text, with arrays and objects giving the empty text as null does.
 */
#include "PivraRoleInfo.h"

namespace zelo {

std::string PivraRoleInfo::textOf(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number()) return value.dump();
  return {};
}

} // namespace zelo
