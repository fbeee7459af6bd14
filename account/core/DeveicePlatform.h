#pragma once
// The device's model name from its hardware identifier. Thread: any.
#include <string>

namespace zelo {

class DeveicePlatform {
public:
  // The machine field of the system's identification record, named.
  static std::string platform();
  static std::string nameForIdentifier(const std::string& identifier);
};

} // namespace zelo
