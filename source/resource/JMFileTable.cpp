/*
 * Maps resource ids to checksums, read from text made of hexadecimal pairs. Parsing is lenient and
 * reads a token that is not hexadecimal as 0; isTableText is the separate strict check, which a
 * caller must run itself. Lines made by lineFor can be read back by addFromText.
 */
#include "JMFileTable.h"

#include "JMCacheChecksum.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zelo {

namespace {

bool isTokenEnd(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

std::vector<const char*> tokenStarts(const char* text) {
  std::vector<const char*> starts;
  const char* p = text;
  while (*p) {
    while (*p && isTokenEnd(*p)) ++p;
    if (!*p) break;
    starts.push_back(p);
    while (!isTokenEnd(*p)) ++p;
  }
  return starts;
}

// strtoul stops at the token's end by itself: a token ends at a byte that
// is never a hexadecimal digit.
uint32_t readHex(const char* token) {
  return static_cast<uint32_t>(std::strtoul(token, nullptr, 16));
}

} // namespace

int JMFileTable::addFromText(const char* text) {
  if (!text) return 0;
  std::vector<const char*> tokens = tokenStarts(text);
  if (tokens.size() % 2 != 0) return 0;
  for (size_t i = 0; i < tokens.size(); i += 2) add(readHex(tokens[i]), readHex(tokens[i + 1]));
  // Counts the pairs read, so a repeated id counts although add() keeps its first checksum.
  return static_cast<int>(tokens.size() / 2);
}

void JMFileTable::add(uint32_t id, uint32_t checksum) {
  // The shift leaves 0 to 255, one bucket each: id 0x12345678 goes to bucket 18.
  auto& bucket = m_buckets[id >> 24];
  for (const auto& pair : bucket)
    if (pair.first == id) return;
  bucket.emplace_back(id, checksum);
}

bool JMFileTable::find(uint32_t id, uint32_t& checksum) const {
  for (const auto& pair : m_buckets[id >> 24]) {
    if (pair.first == id) {
      checksum = pair.second;
      return true;
    }
  }
  checksum = 0;
  return false;
}

std::string JMFileTable::lineFor(const std::string& path, const void* bytes, size_t length) {
  char line[32];
  // At most 8 + 1 + 8 + 1 characters and the terminator, 19 bytes.
  snprintf(line, sizeof line, "%x %x\n", crc32String(path.c_str()), calcChecksum(bytes, length));
  return line;
}

JMKeptFile JMFileTable::keptAt(const std::string& path) {
  return JMKeptFile(path, "The game cache's file table");
}

bool JMFileTable::isTableText(const std::string& text) {
  size_t tokens = 0;
  for (size_t at = text.find_first_not_of(" \r\n"); at != std::string::npos;
       at = text.find_first_not_of(" \r\n", at)) {
    size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
    // Eight digits fill 32 bits. The second test finds the first non-digit from the token's start:
    // in "1a 2g" the second token spans 3 to 5 and the "g" at 4 lies inside it, so the text is
    // refused.
    if (end - at > 8 || text.find_first_not_of("0123456789abcdefABCDEF", at) < end) return false;
    ++tokens;
    at = end;
  }
  return tokens > 0 && tokens % 2 == 0;
}

} // namespace zelo
