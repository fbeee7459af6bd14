#pragma once
// JSON values of the account platform: request parameters keep the order in
// which they are set, replies the order the server wrote.
#include <nlohmann/json.hpp>

namespace zelo {

using JMJson = nlohmann::ordered_json;

} // namespace zelo
