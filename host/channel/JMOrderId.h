#pragma once
// Order ids: a random (version 4) UUID as 32 lower-case hexadecimal digits,
// without dashes. Thread: any.
#include <string>

namespace zelo {

std::string newOrderId();

} // namespace zelo
