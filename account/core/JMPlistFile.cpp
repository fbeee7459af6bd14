/*
 * Loads the file into memory, parses it as XML and copies the top dictionary's pairs into a map. A
 * key that occurs twice keeps its later value.
 */
#include "JMPlistFile.h"

#include <rapidxml/rapidxml.hpp>

#include <fstream>
#include <sstream>
#include <vector>

namespace zelo {

std::optional<std::map<std::string, std::string>> JMPlistFile::readDict(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<char> text;
  std::string all = bytes.str();
  text.assign(all.begin(), all.end());
  // The parser works in place on a writable, zero-terminated buffer, and its nodes point into it,
  // so the buffer must live until the values are copied out.
  text.push_back('\0');
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(text.data());
  } catch (const rapidxml::parse_error&) {
    return std::nullopt;
  }
  rapidxml::xml_node<char>* plist = document.first_node("plist");
  rapidxml::xml_node<char>* dict = plist ? plist->first_node("dict") : nullptr;
  if (!dict) return std::nullopt;
  std::map<std::string, std::string> values;
  for (auto* key = dict->first_node("key"); key; key = key->next_sibling("key")) {
    // The value is whatever element follows the key; a last key without one is left out.
    auto* value = key->next_sibling();
    if (!value) break;
    std::string kind(value->name(), value->name_size());
    // These elements have no text, so their name serves as the value.
    values[std::string(key->value(), key->value_size())] =
        kind == "true" || kind == "false" ? kind : std::string(value->value(), value->value_size());
  }
  return values;
}

} // namespace zelo
