#pragma once
// Nil-safe setters of request parameters: what a missing value becomes.
// Thread: any; no state.
#include "JMAccountJson.h"

#include <optional>
#include <string>

namespace zelo {

class JMHttpParams {
public:
  // Missing: the empty text.
  static void setObjectForField(JMJson& params, const std::string& key, const JMOptText& value);
  // Missing: null.
  static void setObjectForFKField(JMJson& params, const std::string& key, const JMOptText& value);
  // Missing: the number 0.
  static void setObjectForTMField(JMJson& params, const std::string& key, const JMOptText& value);
  // Missing: the key stays absent.
  static void setObjectForOPField(JMJson& params, const std::string& key, const JMOptText& value);
};

} // namespace zelo
