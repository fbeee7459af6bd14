#pragma once
// One key of the emoji keyboard.
#include <string>

namespace zelo {

struct BXEmoji {
  std::string image; // the emoji itself (UTF-8), shown on the key and inserted
  std::string text;  // the same emoji as backslash-u escapes of its UTF-16 units
};

} // namespace zelo
