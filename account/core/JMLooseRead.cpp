/*
 * Reads JSON values of uncertain type without throwing. The numeric and boolean readers take
 * numbers, booleans and texts and fall back to 0 or false, while the text reader reports a value
 * it cannot turn into text as missing. The field helpers sit on top, so a lookup in something that
 * is not an object simply yields null.
 */
#include "JMLooseRead.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace zelo {

namespace {

size_t skipBlanksAndSign(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return at;
}

} // namespace

long long JMLooseRead::integer(const JMJson& value) {
  // Tested first, because unsigned values also count as integers and one past the signed range
  // would turn negative.
  if (value.is_number_unsigned()) {
    auto number = value.get<unsigned long long>();
    return number > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(number);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    double number = value.get<double>();
    // Just below 2^63, about 9.223e18, as casting a double outside the range is undefined. Such
    // floats and non-finite ones read 0, unlike large integers and texts, which saturate.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return 0;
    return static_cast<long long>(number);
  }
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (!value.is_string()) return 0;
  const std::string& text = value.get_ref<const std::string&>();
  size_t start = skipBlanksAndSign(text);
  bool negative = start > 0 && text[start - 1] == '-';
  long long result = 0;
  for (size_t at = start; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    int digit = text[at] - '0';
    // Checks before multiplying. With 922337203685477580 read so far, a 7 still fits and gives the
    // maximum, while an 8 saturates. " -42abc" reads -42.
    if (result > (std::numeric_limits<long long>::max() - digit) / 10) {
      return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    result = result * 10 + digit;
  }
  return negative ? -result : result;
}

// A negative number becomes 0, and 3000000000 becomes 2147483647.
int JMLooseRead::count(const JMJson& value) {
  long long number = integer(value);
  if (number < 0) return 0;
  return number > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(number);
}

// Number and text can differ: the number 0.5 is true, but the text "0.5" stops at the point and is
// false. "007" is true.
bool JMLooseRead::boolean(const JMJson& value) {
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_boolean()) return value.get<bool>();
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  size_t at = skipBlanksAndSign(text);
  while (at < text.size() && text[at] == '0') ++at;
  if (at >= text.size()) return false;
  char c = text[at];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

// Booleans become "true" or "false"; null, arrays and objects give nothing.
std::optional<std::string> JMLooseRead::text(const JMJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

// Returns a copy, and a missing key looks the same as a stored null.
JMJson JMLooseRead::field(const JMJson& object, const char* key) {
  if (!object.is_object()) return JMJson();
  auto found = object.find(key);
  return found == object.end() ? JMJson() : *found;
}

std::string JMLooseRead::fieldText(const JMJson& object, const char* key) {
  return text(field(object, key)).value_or(std::string());
}

} // namespace zelo
