/*
 * Reads reply items into models, keeping their order; an array such as [{}, 3] gives one model.
 */
#include "BXSubViewModel.h"

#include "JMLooseRead.h"

namespace zelo {

BXSubViewModel BXSubViewModel::fromJson(const JMJson& item) {
  auto text = [&item](const char* key) { return JMLooseRead::fieldText(item, key); };
  // Filled by position: the order must match the struct's fields, since swapped texts would still
  // compile.
  return {text("nickname"), text("username"), text("sign"), text("login_time"), text("lasttime")};
}

std::vector<BXSubViewModel> BXSubViewModel::listFrom(const JMJson& items) {
  std::vector<BXSubViewModel> list;
  if (!items.is_array()) return list;
  for (const JMJson& item : items)
    if (item.is_object()) list.push_back(fromJson(item));
  return list;
}

} // namespace zelo
