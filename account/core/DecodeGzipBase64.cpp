/*
 * Turns JSON values into the account server's wire bodies and reads replies back. Encoding runs
 * the JSON text through Base64, the table shift and gzip; decoding undoes these steps, and a step
 * that fails ends the call with no value. The shift depends on a character's position, so both
 * directions count positions from 0 and use the one table checked at construction. A second reader
 * skips the shift for gzipped plain JSON, and both readers end in the same container parser.
 */
#include "DecodeGzipBase64.h"

#include "JMBase64.h"
#include "qzvGzipUtillity.h"
#include "JMLog.h"

#include <unicode/ustring.h>

#include <cstdlib>
#include <set>

namespace zelo {

namespace {

// The shift repeats after this many characters, counted over the whole text and not per line.
constexpr size_t kTableSize = 64;
constexpr size_t kLineLength = 64;

// The size must match exactly, because positions taken modulo 64 index the table without a further
// check.
bool tableIsValid(const std::string& table) {
  if (table.size() != kTableSize) return false;
  std::set<char> seen;
  for (char c : table) {
    if (c < 0x21 || c > 0x7e || !seen.insert(c).second) return false;
  }
  return true;
}

// The buffer is sized first and then cut to the length really written. 100 bytes give 136
// characters, so lines of 64, 64 and 8 with a CR LF between them and none at the end.
std::string base64WithLines(const std::string& bytes) {
  std::string plain(base64EncodedSize(bytes.size()), '\0');
  plain.resize(base64Encode(plain.data(), bytes.data(), bytes.size()));
  std::string lined;
  for (size_t at = 0; at < plain.size(); at += kLineLength) {
    if (at > 0) lined += "\r\n";
    lined.append(plain, at, kLineLength);
  }
  return lined;
}

int base64Value(char16_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard Base64 with padding; any other character fails.
std::optional<std::string> strictBase64Decode(const std::u16string& text) {
  // An empty text passes this test and decodes to an empty string.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=') ++padding;
  std::string out;
  unsigned int bits = 0;
  int held = 0;
  for (size_t i = 0; i + padding < text.size(); ++i) {
    int value = base64Value(text[i]);
    if (value < 0) return std::nullopt;
    // Old bits may run off the top, since just the lowest held bits are still needed. "TWE=" has
    // the values 19, 22, 4: after two, 1238 >> 4 gives 77 (M); after three, the low byte of 79236
    // >> 2 gives 97 (a), and the 2 bits left over are dropped.
    bits = (bits << 6) | static_cast<unsigned int>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return out;
}

// Leading blanks, a sign and decimal digits; anything else reads 0.
long long leadingInteger(const std::u16string& piece) {
  std::string ascii;
  for (char16_t c : piece) {
    if (c > 0x7f) break;
    ascii.push_back(static_cast<char>(c));
  }
  long long value = std::strtoll(ascii.c_str(), nullptr, 10);
  constexpr long long kLimit = 1LL << 40; // far beyond any code, safe to subtract from
  return value > kLimit ? kLimit : value < -kLimit ? -kLimit : value;
}

// Converts in two passes: the first has no buffer and just measures, so its overflow status is
// expected, and the second fills a string of that length. Malformed UTF-8 gives nothing.
std::optional<std::u16string> utf8ToUnits(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string units(static_cast<size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  return units;
}

bool isValidUtf8(const std::string& bytes) { return utf8ToUnits(bytes).has_value(); }

} // namespace

// m_valid is computed from m_table, not from the moved-from parameter, which relies on m_table
// being declared first in the class.
DecodeGzipBase64::DecodeGzipBase64(std::string table) : m_table(std::move(table)), m_valid(tableIsValid(m_table)) {
  // No table at all is a bundle without an account server, a normal start:
  // only a request made without one is an error.
  if (!m_valid && !m_table.empty())
    JM_LOG_ERROR("DecodeGzipBase64: the shift table must hold 64 distinct printable characters");
}

std::optional<std::string> DecodeGzipBase64::codingJSON(const JMJson& value) const {
  if (!m_valid) {
    JM_LOG_ERROR("DecodeGzipBase64::codingJSON no valid shift table; the request is not encoded");
    return std::nullopt;
  }
  std::string json;
  // dump() throws when a text in the value is not valid UTF-8.
  try {
    json = value.dump();
  } catch (const nlohmann::json::exception& error) {
    JM_LOG_ERROR("JSON序列化失败----%s", error.what());
    return std::nullopt;
  }
  return qzvGzipUtillity::gzipData("x" + shiftedNumbers(base64WithLines(json)) + "y");
}

// The CR LF characters are shifted and counted too: the CR at position 64 uses entry 0 again, and
// the next line starts at entry 2. An 'A' (65) over an entry of code 48 is written as 113.
std::string DecodeGzipBase64::shiftedNumbers(const std::string& base64) const {
  std::string numbers;
  for (size_t i = 0; i < base64.size(); ++i) {
    if (i > 0) numbers.push_back('_');
    numbers += std::to_string(static_cast<unsigned char>(base64[i]) + m_table[i % kTableSize]);
  }
  return numbers;
}

// Splits at the underscores and subtracts the entry for each piece's position. An empty input
// still makes one piece, hence one character, which the Base64 length check then refuses.
std::optional<std::string> DecodeGzipBase64::unshift(const std::u16string& numbers) const {
  std::u16string base64;
  size_t index = 0;
  size_t start = 0;
  while (true) {
    size_t end = numbers.find(u'_', start);
    std::u16string piece = numbers.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    long long code = leadingInteger(piece) - m_table[index % kTableSize];
    // Wraps into one 16-bit unit even when the difference is negative: -5 becomes 65531, which is
    // outside the Base64 alphabet and fails the decode.
    base64.push_back(static_cast<char16_t>(((code % 65536) + 65536) % 65536));
    ++index;
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return strictBase64Decode(base64);
}

std::optional<JMJson> DecodeGzipBase64::decodingJSON(const std::string& body) const {
  if (!m_valid) return std::nullopt;
  std::optional<std::string> inflated = qzvGzipUtillity::uncompressZippedData(body);
  if (!inflated) return std::nullopt;
  std::optional<std::u16string> text = utf8ToUnits(*inflated);
  if (!text || text->empty()) return std::nullopt;
  // Takes off the framing character at either end; a text shorter than two units leaves no
  // numbers, and unshift() then fails.
  std::u16string numbers = text->size() >= 2 ? text->substr(1, text->size() - 2) : std::u16string();
  std::optional<std::string> json = unshift(numbers);
  if (!json || !isValidUtf8(*json)) return std::nullopt;
  return parseContainer(*json);
}

// Static and free of the table, so it works even when the codec has no valid one.
std::optional<JMJson> DecodeGzipBase64::qzv_decodingJSON(const std::string& body) {
  std::optional<std::string> inflated = qzvGzipUtillity::uncompressZippedData(body);
  if (!inflated) return std::nullopt;
  return parseContainer(*inflated);
}

std::optional<JMJson> DecodeGzipBase64::parseContainer(const std::string& bytes) {
  // With exceptions off, bad input comes back as a discarded value. A bare number or text parses
  // but is refused as well, so callers can rely on an object or array.
  JMJson value = JMJson::parse(bytes, nullptr, false);
  if (value.is_discarded() || !value.is_structured()) {
    JM_LOG_ERROR("JSON序列化失败----%s", "not a JSON object or array");
    return std::nullopt;
  }
  return value;
}

} // namespace zelo
