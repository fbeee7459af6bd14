#pragma once
// Property lists (XML or binary) as JSON values: dictionaries as objects,
// arrays, texts, integers, reals, booleans; dates as seconds, data as its
// bytes in a text, keyed-archive references as {"CF$UID": n}.
//
// Thread: any; no state.
#include "JMAccountJson.h"

#include <optional>
#include <string>

namespace zelo {

class JMPlistReader {
public:
  // Nothing when the bytes are no property list.
  static std::optional<JMJson> read(const std::string& bytes);
  static std::optional<JMJson> readFile(const std::string& path);
  // The dictionary a keyed archive holds at its root; nothing when the
  // value is not such an archive of a dictionary.
  static std::optional<JMJson> unarchiveDictionary(const JMJson& archive);
};

} // namespace zelo
