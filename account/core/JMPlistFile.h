#pragma once
// Reads the top dictionary of an XML property list ("<plist><dict><key>K
// </key><string>V</string>...</dict></plist>"). Values other than texts are
// read as their element text; true and false as "true" and "false".
// Thread: any; no state.
#include <map>
#include <optional>
#include <string>

namespace zelo {

class JMPlistFile {
public:
  // Nothing when the file is missing or not such a property list.
  static std::optional<std::map<std::string, std::string>> readDict(const std::string& path);
};

} // namespace zelo
