/*
 * Encodes and decodes URL text byte by byte into a new string, and finds the extension of a URL.
 * The pointer overloads turn null into an empty string and stop at the first zero byte; for
 * encoding and decoding, the std::string overloads take the full size, so a zero byte inside is
 * encoded as %00.
 */
#include "JMUrlCoding.h"

#include "JMLog.h"

#include <cstring>

namespace zelo {

namespace {

bool keptByEncode(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out first.
  return c != '\0' && strchr("%&-.:=_~|", c) != nullptr;
}

std::string encodeBytes(const char* text, size_t length) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (keptByEncode(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string decodeBytes(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else if (i + 2 < length) {
      // Digits are not limited to hexadecimal: "%ZZ" gives 16 * 35 + 35 = 595, cut below to its
      // low byte 83, an 'S'.
      int value = 16 * _FromHex(static_cast<unsigned char>(text[i + 1])) +
                  _FromHex(static_cast<unsigned char>(text[i + 2]));
      out += static_cast<char>(value & 0xFF);
      i += 2;
    } else {
      JM_LOG_ERROR("UrlDecode length error:%s", std::string(text, length).c_str());
    }
  }
  return out;
}

} // namespace

std::string urlEncode(const char* text) { return text ? encodeBytes(text, strlen(text)) : std::string(); }

std::string urlEncode(const std::string& text) { return encodeBytes(text.data(), text.size()); }

int _FromHex(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  // 55 is 'A' - 10 and 87 is 'a' - 10, so both cases start at 10.
  if (c >= 'A' && c <= 'Z') return c - 55;
  if (c >= 'a' && c <= 'z') return c - 87;
  JM_LOG_ERROR("_FromHex error:%d", c);
  return 0;
}

std::string urlDecode(const char* text) { return text ? decodeBytes(text, strlen(text)) : std::string(); }

std::string urlDecode(const std::string& text) { return decodeBytes(text.data(), text.size()); }

std::string getUrlExtension(const char* url) {
  if (!url) return std::string();
  size_t length = strlen(url);
  size_t dot = length;
  // Stops before index 0, so ".png" alone has no extension.
  for (size_t i = length; i > 1; --i) {
    if (url[i - 1] == '.') {
      dot = i - 1;
      break;
    }
  }
  if (dot == length) return std::string();
  const char* query = strchr(url + dot, '?');
  size_t end = query ? static_cast<size_t>(query - url) : length;
  // The 63 bytes include the dot.
  if (end - dot > 63) return std::string();
  std::string extension(url + dot, end - dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::string getUrlExtension(const std::string& url) { return getUrlExtension(url.c_str()); }

} // namespace zelo
