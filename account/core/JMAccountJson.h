#pragma once
// JSON values of the account platform: request parameters keep the order in
// which they are set, replies the order the server wrote.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zelo {

using JMJson = nlohmann::ordered_json;
// A text that may be missing; a missing parameter value leaves its key out.
using JMOptText = std::optional<std::string>;

} // namespace zelo
