/*
 * Writes an optional text into request parameters, with one setter per way of sending a missing
 * value. A key set again keeps its place in the order and takes the new value.
 */
#include "JMHttpParams.h"

namespace zelo {

void JMHttpParams::setObjectForField(JMJson& params, const std::string& key, const JMOptText& value) {
  params[key] = value ? *value : std::string();
}

void JMHttpParams::setObjectForFKField(JMJson& params, const std::string& key, const JMOptText& value) {
  params[key] = value ? JMJson(*value) : JMJson(nullptr);
}

void JMHttpParams::setObjectForTMField(JMJson& params, const std::string& key, const JMOptText& value) {
  params[key] = value ? JMJson(*value) : JMJson(0);
}

// A missing value does not remove the key: one set earlier stays.
void JMHttpParams::setObjectForOPField(JMJson& params, const std::string& key, const JMOptText& value) {
  if (value) params[key] = *value;
}

} // namespace zelo
