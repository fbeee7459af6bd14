/*
 * Maps the machine name that uname reports to a model name; an identifier without a match is
 * returned unchanged.
 */
#include "DeveicePlatform.h"

#include <sys/utsname.h>

namespace zelo {

namespace {

// Searching backwards from position 0 can match nowhere but at the start.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

std::string DeveicePlatform::platform() {
  // A failed uname gives an empty identifier, and so an empty name.
  utsname name{};
  return nameForIdentifier(uname(&name) == 0 ? std::string(name.machine) : std::string());
}

std::string DeveicePlatform::nameForIdentifier(const std::string& id) {
  if (startsWith(id, "iPhone3")) return "iPhone 4";
  if (id == "iPhone4,1") return "iPhone 4S";
  if (id == "iPhone5,1" || id == "iPhone5,2") return "iPhone 5";
  if (id == "iPhone5,3" || id == "iPhone5,4") return "iPhone 5C";
  if (startsWith(id, "iPhone6")) return "iPhone 5S";
  if (id == "iPhone7,1") return "iPhone 6 Plus";
  if (id == "iPhone7,2") return "iPhone 6";
  if (id == "i386" || id == "x86_64") return "Simulator";
  return id;
}

} // namespace zelo
