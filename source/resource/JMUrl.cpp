/*
 * Splits a URL into scheme, authority, path segments and query, and joins other URLs onto it.
 * parse clears the old parts and hands the text to parseText, which finds the separators once and
 * cuts the authority and segments at those offsets; a bad scheme is thrown as an int and ends in
 * parse as false. resolve reads its argument with a second JMUrl and puts the result behind this
 * object's baseUrl or dirUrl, so this object has to be parsed first.
 */
#include "JMUrl.h"

#include "JMAssetPath.h"
#include "JMLog.h"

#include <cstring>
#include <strings.h>

namespace zelo {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool startsWithNoCase(const char* text, size_t length, const char* name) {
  size_t n = std::strlen(name);
  return length >= n && strncasecmp(text, name, n) == 0;
}

// Offsets are kept per thread so a parse allocates nothing once warm.
std::vector<uint32_t>& scratchOffsets() {
  // One list serves the whole thread: the next findSeparators call overwrites it, so offsets must
  // be used up before another parse starts.
  static thread_local std::vector<uint32_t> offsets;
  return offsets;
}

} // namespace

JMUrl::JMUrl(const char* url) { parse(url); }

bool JMUrl::tooLong(const char* url, const char* method) {
  // Counting stops one past the limit, so an overlong text is not walked to its end. A text of
  // exactly kMaxUrlLength passes.
  if (strnlen(url, kMaxUrlLength + 1) <= kMaxUrlLength) return false;
  JM_LOG_ERROR("JMUrl::%s error [%d]:%.256s...", method, kErrorTooLong,
               maskUrlCredentials(std::string(url, 256)).c_str());
  return true;
}

bool JMUrl::parse(const char* url) {
  // Null returns before anything is cleared, so an earlier result stays.
  if (!url) return false;
  pathSegments.clear();
  user.clear();
  password.clear();
  host.clear();
  portText.clear();
  query.clear();
  baseUrl.clear();
  hasDrive = false;
  if (tooLong(url, "parse")) return false;

  const char* text = url;
  while (*text == ' ' || *text == '\t') ++text;
  try {
    if (text[0] == '/' || (text[0] != '\0' && text[1] == ':')) {
      std::string rewritten(text[0] == '/' ? "file://" : "file:///");
      rewritten += text;
      parseText(url, rewritten.data(), rewritten.size());
    } else {
      parseText(url, text, std::strlen(text));
    }
  } catch (int code) {
    JM_LOG_ERROR("JMUrl::parse error [%d]:%s", code, maskUrlCredentials(url).c_str());
    return false;
  }
  return true;
}

void JMUrl::parseText(const char* original, const char* text, size_t length) {
  size_t restStart = parseScheme(text, length);
  baseUrl.assign(text, restStart);
  const char* rest = text + restStart;
  size_t restLength = length - restStart;

  Offsets& offsets = scratchOffsets();
  findSeparators(rest, restLength, offsets);
  if (offsets.empty()) {
    baseUrl.assign(original);
    parseAuthority(rest, restLength);
  } else {
    if (offsets[0] > 0) {
      baseUrl.append(rest, offsets[0]);
      parseAuthority(rest, offsets[0]);
    }
    collectSegments(rest, restLength, offsets);
    const std::string* first = pathSegments.empty() ? nullptr : &pathSegments[0];
    hasDrive = first && first->size() > 1 && (*first)[1] == ':';
  }

  std::string dir;
  buildDirPath(DirMode::kAllButLast, dir);
  if (dir.empty()) {
    dirUrl = schemeCode == kFile ? "file:///" : baseUrl;
    return;
  }
  dirUrl = baseUrl;
  if (dir[0] != '/') dirUrl += '/';
  dirUrl += dir;
}

size_t JMUrl::parseScheme(const char* text, size_t length) {
  static const struct {
    const char* name;
    int code;
  } schemes[] = {{"https", kHttps}, {"http", kHttp}, {"ftp", kFtp},
                 {"file", kFile},   {"wss", kWss},   {"ws", kWs}};
  for (const auto& scheme : schemes) {
    if (!startsWithNoCase(text, length, scheme.name)) continue;
    schemeCode = scheme.code;
    size_t n = std::strlen(scheme.name);
    if (length - n < 3 || std::memcmp(text + n, "://", 3) != 0) throw kErrorNoSchemeSeparator;
    return n + 3;
  }
  throw kErrorUnknownScheme;
}

void JMUrl::parseAuthority(const char* text, size_t length) {
  size_t afterColon = 0;
  bool colonSeen = false;
  size_t afterAt = 0;
  bool atSeen = false;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '@') {
      if (colonSeen) {
        user.assign(text, afterColon - 1);
        password.assign(text + afterColon, i - afterColon);
      } else {
        user.assign(text, i);
      }
      afterAt = i + 1;
      atSeen = true;
    } else if (c == ':') {
      if (atSeen) {
        host.assign(text + afterAt, i - afterAt);
        portText.assign(text + i + 1, length - i - 1);
        return;
      }
      afterColon = i + 1;
      colonSeen = true;
    }
  }
  host.assign(text + afterAt, length - afterAt);
}

void JMUrl::findSeparators(const char* text, size_t length, Offsets& out) {
  out.clear();
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    // The first "?" ends the search, so slashes in a query split nothing and a "?" can only be the
    // last offset. collectSegments relies on this.
    if (c == '?') {
      out.push_back(static_cast<uint32_t>(i));
      return;
    }
    if (isSeparator(c)) out.push_back(static_cast<uint32_t>(i));
  }
}

void JMUrl::applySegment(const char* begin, size_t length) {
  if (length == 2 && begin[0] == '.' && begin[1] == '.') {
    // With no segment left, ".." is dropped, so a path cannot climb above its root.
    if (!pathSegments.empty()) pathSegments.pop_back();
    return;
  }
  if (length == 1 && begin[0] == '.') return;
  pathSegments.emplace_back(begin, length);
}

// offsets must not be empty, as the last index is taken from its size.
void JMUrl::collectSegments(const char* text, size_t length, const Offsets& offsets) {
  size_t last = offsets.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    size_t start = offsets[i] + 1;
    size_t n = offsets[i + 1] - start;
    // Doubled separators inside a path are dropped: "/a//b/c" gives "a", "b", "c". The piece
    // before the last offset is kept even if empty, so "/a/?q" ends in an empty file name like
    // "/a/" and its directory is still "a".
    if (n > 0 || i == 0 || i + 1 == last) applySegment(text + start, n);
  }
  size_t end = offsets[last];
  if (text[end] == '?')
    query.assign(text + end, length - end);
  else
    applySegment(text + end + 1, length - end - 1);
}

void JMUrl::parseRelativePath(const char* text, size_t length) {
  pathSegments.clear();
  query.clear();
  Offsets& offsets = scratchOffsets();
  findSeparators(text, length, offsets);
  if (offsets.empty()) {
    pathSegments.emplace_back(text, length);
    return;
  }
  size_t head = offsets[0];
  // A leading "." is left out. For "/a" the head is empty and is kept, which tells resolve that
  // the path starts at the root.
  if (!(head == 1 && text[0] == '.')) pathSegments.emplace_back(text, head);
  collectSegments(text, length, offsets);
}

// Joins the segments with "/": "x" and "y.js" give "x" without the last one and "x/y.js" with all.
// The result is empty when nothing is left to join or all segments are empty.
void JMUrl::buildDirPath(DirMode mode, std::string& out) const {
  out.clear();
  size_t n = pathSegments.size();
  if (n == 0 || (n == 1 && mode == DirMode::kAllButLast)) return;
  size_t total = 0;
  for (const auto& segment : pathSegments) total += segment.size();
  if (total == 0) return;
  size_t taken = mode == DirMode::kAllButLast ? n - 1 : n;
  out.reserve(total + taken);
  out = pathSegments[0];
  for (size_t i = 1; i < taken; ++i) {
    out += '/';
    out += pathSegments[i];
  }
}

std::string JMUrl::resolve(const char* url) const {
  if (!url) return std::string();
  if (tooLong(url, "resolve")) return "/";
  if (std::strstr(url, "://")) {
    JMUrl absolute;
    absolute.parse(url);
    const auto& segments = absolute.pathSegments;
    std::string result = absolute.dirUrl;
    if (segments.size() != 1 || !absolute.host.empty()) result += '/';
    if (!segments.empty()) result += segments.back();
    result += absolute.query;
    return result;
  }

  JMUrl relative;
  relative.parseRelativePath(url, std::strlen(url));
  // Happens when the segments cancel out, as in "a/..".
  if (relative.pathSegments.empty()) return dirUrl;
  std::string joined;
  relative.buildDirPath(DirMode::kAllSegments, joined);
  const std::string& first = relative.pathSegments[0];

  std::string result;
  if (first.empty()) {
    result = baseUrl;
    if (hasDrive) {
      result += '/';
      result += pathSegments[0];
    }
  } else if (first.size() > 1 && first[1] == ':') {
    result = baseUrl;
    result += '/';
  } else {
    result = dirUrl;
    result += '/';
  }
  result += joined;
  result += relative.query;
  return result;
}

} // namespace zelo
