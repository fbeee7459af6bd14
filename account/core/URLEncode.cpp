/*
 * Collects stateless text helpers for the account code: hashing, percent-encoding, trimming, input
 * checks, order numbers, bundle paths and a readable dump of JSON. The checks for phone, e-mail,
 * password and URL share wholeMatch, which runs ICU patterns. getWebViewURLArgument joins several
 * parts, reading the session, signing with md5String and escaping the values into a query string.
 */
#include "URLEncode.h"

#include "JMMd5.h"
#include "JMTextHeight.h"
#include "ShareVale.h"

#include <curl/curl.h>
#include <iconv.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace zelo {

namespace {

// The usual RFC 5322 address pattern: dot-atoms or a quoted local part,
// host labels or a bracketed address literal.
const char* const kEmailPattern =
    R"RE((?:[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))RE";

// The first four accept 11 digits starting with 1, such as 13812345678. The last accepts 0, a two-
// or three-digit area code and 7 or 8 more digits, such as 01012345678.
const char* const kPhonePatterns[] = {
    R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)",       R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)",
    R"(^1(3[0-2]|5[256]|8[56])\d{8}$)",             R"(^1((33|53|8[09])[0-9]|349)\d{7}$)",
    R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)",
};

// The whole text against an ICU pattern.
bool wholeMatch(const char* pattern, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to the input text without copying it, so text must outlive it. A pattern
  // that fails to compile sets status and counts as no match.
  icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), text, 0, status);
  if (U_FAILURE(status)) return false;
  // matches() needs the whole input to fit, so patterns without ^ and $ are still held to the full
  // text.
  bool matched = matcher.matches(status);
  return U_SUCCESS(status) && matched;
}

bool wholeMatch(const char* pattern, const std::string& text) {
  return wholeMatch(pattern, icu::UnicodeString::fromUTF8(text));
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isBlankOrNewline(char c) { return isBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Working on bytes cannot split a UTF-8 character, because the dropped characters are ASCII and
// multi-byte sequences contain no ASCII bytes. Text made only of dropped characters comes back
// empty.
std::string trimmed(const std::string& text, bool (*drop)(char)) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && drop(text[start])) ++start;
  while (end > start && drop(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string toGb18030(const std::string& text) {
  iconv_t converter = iconv_open("GB18030", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
  // A GB18030 character takes at most four bytes, so this is enough room for a single iconv call;
  // the extra four keep the buffer non-empty for empty text.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  // Malformed UTF-8 makes the whole result empty; a partly converted text is not returned.
  if (result == static_cast<size_t>(-1)) return std::string();
  out.resize(out.size() - outLeft);
  return out;
}

// Escapes the UTF-8 bytes as they are, unlike URLEncodedString, which converts to GB18030 first.
std::string escapedValue(const std::string& text) {
  char* out = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  std::string result = out ? out : "";
  curl_free(out);
  return result;
}

std::string describeValue(const JMJson& value);

// description() ends each entry with a comma, and after the last one come only a newline and the
// closing bracket. The last comma in the text is therefore the surplus one, even if values contain
// commas.
std::string dropLastComma(std::string text) {
  size_t comma = text.rfind(',');
  if (comma != std::string::npos) text.erase(comma, 1);
  return text;
}

// Calls description() for arrays and objects, which calls back here for each entry. Scalars end
// the recursion, and strings appear without quotes.
std::string describeValue(const JMJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_structured()) return URLEncode::description(value);
  return value.dump();
}

} // namespace

std::string URLEncode::md5String(const std::string& text) {
  unsigned char digest[16];
  // The length stops at the first NUL byte, so anything after an embedded NUL does not affect the
  // digest.
  md5Digest(digest, text.data(), std::strlen(text.c_str()));
  return stringFromBytes(digest, 16);
}

std::string URLEncode::stringFromBytes(const unsigned char* bytes, int32_t length) {
  std::string hex;
  // Room for two hex digits and the NUL. The zero padding keeps 0x0a as "0a", so 16 bytes give 32
  // characters.
  char pair[3];
  for (int32_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

// "中" is D6 D0 in GB18030 and becomes "%D6%D0", where UTF-8 would give three escapes. A blank
// becomes "%20", and text that cannot be converted gives an empty string.
std::string URLEncode::URLEncodedString(const std::string& text) {
  std::string bytes = toGb18030(text);
  std::string out;
  char escape[4];
  // The bytes must be unsigned: isalnum is undefined for negative values, and %02X would print a
  // sign-extended number.
  for (unsigned char c : bytes) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

bool URLEncode::isEmptyOrWhitespace(const std::string& text) { return trimmed(text, isBlank).empty(); }

std::string URLEncode::trimmedWhitespaceString(const std::string& text) { return trimmed(text, isBlank); }

std::string URLEncode::trimmedWhitespaceAndNewlineString(const std::string& text) {
  return trimmed(text, isBlankOrNewline);
}

bool URLEncode::isTelephone(const std::string& text) {
  for (const char* pattern : kPhonePatterns) {
    if (wholeMatch(pattern, text)) return true;
  }
  return false;
}

bool URLEncode::isEmail(const std::string& text) {
  // The pattern lists only lower-case letters, so the text is lowered first to accept capitals.
  return wholeMatch(kEmailPattern, icu::UnicodeString::fromUTF8(text).toLower());
}

bool URLEncode::isWeakPswd(const std::string& text) {
  // True means 6 to 20 characters with at least one digit and one ASCII letter: "abc123" gives
  // true, "123456" gives false.
  return wholeMatch(R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)", text);
}

bool URLEncode::isURL(const std::string& text) { return wholeMatch(R"([a-zA-z]+://[^\s]*)", text); }

bool URLEncode::isSignWithUserName(const std::string& sign, const std::string& userName, const std::string& appkey,
                                   const std::string& sinceTime) {
  // The comparison is exact and md5String writes lower-case hex, so a sign in capitals does not
  // match.
  return sign == md5String("username=" + userName + "&appkey=" + appkey + "&logintime=" + sinceTime);
}

bool URLEncode::isNumber(const std::string& text) {
  // Checks characters, not form: "1.5" and "1.2.3" pass, "-1" and empty text do not.
  return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

std::string URLEncode::getNowTimeTimestamp() {
  double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char text[32];
  std::snprintf(text, sizeof text, "%0.f", seconds);
  return text;
}

uint32_t URLEncode::systemRandom() {
  // One generator per thread, seeded on first use, so callers need no lock.
  static thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<uint32_t>(generator());
}

std::string URLEncode::orderNumberAt(double unixMilliseconds, uint32_t random) {
  char text[64];
  // The sum wraps at 32 bits before the remainder is taken. The suffix is not padded: random 5
  // appends "1005", while 9500 gives 10500 and appends "500".
  std::snprintf(text, sizeof text, "%.f%u", unixMilliseconds, static_cast<uint32_t>(random + 1000u) % 10000u);
  return text;
}

std::string URLEncode::getOrderNumber(const std::function<uint32_t()>& random) {
  double ms = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  return orderNumberAt(ms, random());
}

std::string URLEncode::getWebViewURLArgument(ShareVale& session) {
  std::string user = session.userName().value_or("");
  std::string game = session.gameID().value_or("");
  std::string sid = session.sid().value_or("");
  double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char loginTime[32];
  // Formatted once because the hash and the query must carry the same digits.
  std::snprintf(loginTime, sizeof loginTime, "%.0f", seconds);
  // The hash covers the raw user name, while the query below carries it percent-encoded.
  std::string sign =
      md5String("username=" + user + "&appkey=" + session.signKey().value_or("") + "&logintime=" + loginTime);
  return "?gid=" + escapedValue(game) + "&gameid=" + escapedValue(game) + "&sid=" + escapedValue(sid) +
         "&username=" + escapedValue(user) + "&logintime=" + loginTime + "&sign=" + sign + "&device=ios";
}

float URLEncode::getHeightWithText(const std::string& text, float width, float fontSize) {
  // A width that is not positive becomes 0, which turns wrapping off, and a font size that is not
  // positive becomes 13.
  return JMTextHeight::measure(text.empty() ? "无" : text, width > 0 ? width : 0, fontSize > 0 ? fontSize : 13);
}

std::string URLEncode::getBundlePath(const std::string& mainBundleDir) {
  std::string resources = mainBundleDir + "/BXSDK.bundle";
  std::error_code error;
  // The error_code overload makes a missing or unreadable folder count as absent instead of
  // throwing.
  return std::filesystem::is_directory(resources, error) ? resources : mainBundleDir;
}

// Returns a path relative to the main bundle, unlike getBundlePath, which includes mainBundleDir.
std::string URLEncode::getImagePath(const std::string& name, const std::string& mainBundleDir) {
  std::error_code error;
  return std::filesystem::is_directory(mainBundleDir + "/BXSDK.bundle", error) ? "BXSDK.bundle/" + name : name;
}

// Nested values are not indented further. {"a":1} gives an opening brace, a tabbed "a : 1" and a
// closing brace on three lines.
std::string URLEncode::description(const JMJson& value) {
  std::string text;
  if (value.is_object()) {
    text = "{\n";
    for (const auto& [key, entry] : value.items()) text += "\t" + key + " : " + describeValue(entry) + ",\n";
    text += "}";
  } else if (value.is_array()) {
    text = "[\n";
    for (const JMJson& entry : value) text += "\t" + describeValue(entry) + ",\n";
    text += "]";
  } else {
    return describeValue(value);
  }
  return dropLastComma(text);
}

} // namespace zelo
