/*
 * Pure text functions without shared state, so threads need no lock to call them. They work byte
 * by byte or by searching for separators, and do not check that a URL is well formed.
 */
#include "JMDownloadText.h"

#include <cstring>

namespace zelo {

namespace {

bool isAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool keptAnywhere(unsigned char c) {
  // strchr also matches the terminating zero of its list, so c != 0 must be ruled out first.
  return isAlnum(c) || (c != 0 && std::strchr("!$&*+,-./:;=?@_~%()[]", c) != nullptr);
}

bool keptInPlace(unsigned char c, bool inQuery) {
  if (keptAnywhere(c)) return true;
  return inQuery ? (c == '^' || c == '|') : c == '\'';
}

} // namespace

std::string encodeUri(const char* url) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  if (!url) return out;
  bool inQuery = false;
  for (const char* p = url; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (keptInPlace(c, inQuery)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
    // Set after the byte is written, so the first '?' is still judged by the rules for the path.
    if (c == '?') inQuery = true;
  }
  return out;
}

std::string maskCredentials(const std::string& text) {
  size_t scheme = text.find("://");
  size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = text.find_first_of("/?#", start);
  if (end == std::string::npos) end = text.size();
  size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < start || at >= end) return text;
  return text.substr(0, start) + "***" + text.substr(at);
}

std::string cookieFilePathForHost(const std::string& storagePath, const std::string& host) {
  std::string name = host;
  size_t colon = name.find(':');
  // "host:8080" gives "host.8080_curlcookie.txt", so two ports of one host keep separate files.
  if (colon != std::string::npos && colon > 0) name[colon] = '.';
  std::string kept;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (isAlnum(u) || c == '.' || c == '_' || c == '-') kept.push_back(c);
  }
  return storagePath + kept + "_curlcookie.txt";
}

} // namespace zelo
