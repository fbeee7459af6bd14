/*
 * Extracts hosts from addresses and compares them, lower-cased and in full, with the configured
 * ones.
 */
#include "BXReplyAddress.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace zelo {

namespace {

std::string lower(std::string text) {
  // The unsigned parameter matters: tolower() is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

} // namespace

std::string BXReplyAddress::hostOf(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // With an "@" the real host is what follows it, and parsers disagree on backslashes, so both
  // give no host.
  if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return "";
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    return close == std::string::npos ? "" : lower(authority.substr(0, close + 1));
  }
  // Drops the port, so "Host:8443" becomes "host".
  return lower(authority.substr(0, authority.find(':')));
}

bool BXReplyAddress::mayOpen(const std::string& url, ShareVale& session) {
  if (lower(url.substr(0, 8)) != "https://") return false;
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20) return false;
  }
  std::string host = hostOf(url);
  // Must come before the comparison, as an unset server address also yields an empty host.
  if (host.empty()) return false;
  if (host == hostOf(session.serverAddress().value_or(""))) return true;
  auto plist = session.getBXPlist();
  if (!plist) return false;
  auto hosts = plist->find("BEXORA_LINK_HOSTS");
  if (hosts == plist->end()) return false;
  std::string names = hosts->second;
  // With commas turned into blanks, ">>" splits the list and skips empty entries.
  std::replace(names.begin(), names.end(), ',', ' ');
  std::istringstream list(names);
  for (std::string item; list >> item;) {
    if (lower(item) == host) return true;
  }
  return false;
}

} // namespace zelo
