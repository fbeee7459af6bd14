/*
 * Turns property-list bytes into a JSON tree and can then lift a flat dictionary out of a keyed
 * archive. Reading parses the bytes into a libplist tree, converts it recursively and frees it, so
 * the result stands on its own. One node that cannot be converted makes the whole read return
 * nothing. Unpacking an archive is a second step on the converted JSON: it follows index
 * references into the object list and is more lenient, dropping single entries it cannot resolve.
 */
#include "JMPlistReader.h"

#include <plist/plist.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace zelo {

namespace {

// Archives nest only as deep as the data they hold; deeper ones are refused.
constexpr int kMaxDepth = 64;

// Declared ahead because the container converters and this function call each other.
std::optional<JMJson> toJson(plist_t node, int depth);

std::optional<JMJson> dictToJson(plist_t node, int depth) {
  JMJson object = JMJson::object();
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  if (!iter) return object;
  // The iteration ends at the first null value. The key is the caller's to free on each way out,
  // while the value still belongs to the tree and must not be freed.
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iter, &key, &value);
    if (!value) {
      free(key);
      break;
    }
    auto converted = toJson(value, depth + 1);
    if (key && converted) object[key] = std::move(*converted);
    free(key);
    // The iterator is released here too, since this return skips the release after the loop.
    if (!converted) {
      free(iter);
      return std::nullopt;
    }
  }
  free(iter);
  return object;
}

std::optional<JMJson> arrayToJson(plist_t node, int depth) {
  JMJson array = JMJson::array();
  uint32_t size = plist_array_get_size(node);
  for (uint32_t i = 0; i < size; ++i) {
    auto converted = toJson(plist_array_get_item(node, i), depth + 1);
    if (!converted) return std::nullopt;
    array.push_back(std::move(*converted));
  }
  return array;
}

std::optional<JMJson> toJson(plist_t node, int depth) {
  // The root is depth 0, so a node at depth 64 is still converted and one at 65 fails the read.
  // This bounds the recursion on the stack.
  if (!node || depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
  case PLIST_DICT: return dictToJson(node, depth);
  case PLIST_ARRAY: return arrayToJson(node, depth);
  case PLIST_STRING:
  case PLIST_KEY: {
    char* text = nullptr;
    plist_get_node_type(node) == PLIST_KEY ? plist_get_key_val(node, &text) : plist_get_string_val(node, &text);
    JMJson value = text ? text : "";
    free(text);
    return value;
  }
  case PLIST_UINT: {
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // The cast keeps the 64 bits and reads them as signed: 18446744073709551611 comes out as -5.
    return JMJson(static_cast<long long>(value));
  }
  case PLIST_REAL: {
    double value = 0;
    plist_get_real_val(node, &value);
    return JMJson(value);
  }
  case PLIST_BOOLEAN: {
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return JMJson(value != 0);
  }
  case PLIST_UID: {
    uint64_t value = 0;
    plist_get_uid_val(node, &value);
    // The value stays unsigned on purpose, because objectAt accepts only an unsigned index.
    return JMJson{{"CF$UID", value}};
  }
  case PLIST_DATA: {
    char* data = nullptr;
    uint64_t length = 0;
    plist_get_data_val(node, &data, &length);
    // Built with an explicit length, so zero bytes inside the data are kept.
    JMJson value = std::string(data ? data : "", data ? length : 0);
    free(data);
    return value;
  }
  case PLIST_DATE: {
    int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    return JMJson(sec + usec / 1e6);
  }
  default: return std::nullopt;
  }
}

// Follows one reference into the object list. With three objects, index 2 gives the last one and
// index 3 gives null. The pointer points into the list and is valid only while that list lives
// unchanged.
const JMJson* objectAt(const JMJson& objects, const JMJson& reference) {
  if (!reference.is_object() || !reference.contains("CF$UID") || !reference["CF$UID"].is_number_unsigned())
    return nullptr;
  uint64_t index = reference["CF$UID"].get<uint64_t>();
  return index < objects.size() ? &objects[index] : nullptr;
}

// Values of the archived dictionary: texts and numbers stand as they are;
// "$null" is no value.
std::optional<JMJson> plainValue(const JMJson& objects, const JMJson& reference) {
  const JMJson* value = objectAt(objects, reference);
  if (!value) return std::nullopt;
  if (value->is_string() && *value == "$null") return std::nullopt;
  if (value->is_string() || value->is_number() || value->is_boolean()) return *value;
  if (value->is_object() && value->contains("NS.string") && (*value)["NS.string"].is_string())
    return (*value)["NS.string"];
  return std::nullopt;
}

} // namespace

std::optional<JMJson> JMPlistReader::read(const std::string& bytes) {
  // The parser takes a 32-bit length, so a larger input is refused rather than cut short by the
  // cast below.
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
  return toJson(root, 0);
}

std::optional<JMJson> JMPlistReader::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read(bytes);
}

// An archive: {"$archiver", "$top": {"root": uid}, "$objects": [...]}; a
// dictionary there is {"NS.keys": [uid...], "NS.objects": [uid...]}.
std::optional<JMJson> JMPlistReader::unarchiveDictionary(const JMJson& archive) {
  if (!archive.is_object() || !archive.contains("$objects") || !archive.contains("$top")) return std::nullopt;
  const JMJson& objects = archive["$objects"];
  const JMJson& top = archive["$top"];
  if (!objects.is_array() || !top.is_object() || !top.contains("root")) return std::nullopt;
  // Worked case: root refers to 1, object 1 has keys [2] and values [3], object 2 is "uid" and
  // object 3 is "42"; the result is {"uid": "42"}.
  const JMJson* root = objectAt(objects, top["root"]);
  if (!root || !root->is_object() || !root->contains("NS.keys") || !root->contains("NS.objects")) return std::nullopt;
  const JMJson& keys = (*root)["NS.keys"];
  const JMJson& values = (*root)["NS.objects"];
  // Keys and values are paired by position, so lists of different length are refused.
  if (!keys.is_array() || !values.is_array() || keys.size() != values.size()) return std::nullopt;
  JMJson dictionary = JMJson::object();
  for (size_t i = 0; i < keys.size(); ++i) {
    auto key = plainValue(objects, keys[i]);
    auto value = plainValue(objects, values[i]);
    // A pair whose key is no text, or whose value is "$null" or a nested container, is left out
    // and the rest is kept. For a repeated key the later value wins.
    if (key && key->is_string() && value) dictionary[key->get<std::string>()] = *value;
  }
  return dictionary;
}

} // namespace zelo
