#pragma once
// The app's file table: resource id to expected checksum, in 256 buckets
// chosen by the id's top byte. The first pair of an id wins.
// Thread: script (the cache's owner); no locking.
#include "JMKeptFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zelo {

class JMFileTable {
public:
  // Parses whitespace-separated hexadecimal tokens as (id, checksum) pairs;
  // an odd number of tokens adds nothing. Returns the pairs added.
  int addFromText(const char* text);
  void add(uint32_t id, uint32_t checksum);
  // True and the checksum when the id is listed.
  bool find(uint32_t id, uint32_t& checksum) const;

  // The table's line for a file: the CRC-32 of its path below the game's
  // directory ("/main.js") and the cache checksum of its bytes, both in
  // lower-case hexadecimal, and a line feed. Producers' tables are written
  // with it (tools/filetable).
  static std::string lineFor(const std::string& path, const void* bytes, size_t length);

  // A table's file on disk, kept as every file of saved state is.
  static JMKeptFile keptAt(const std::string& path);
  // Pairs of hexadecimal numbers of at most 8 digits; anything else (an
  // empty or damaged file) is no table.
  static bool isTableText(const std::string& text);

private:
  std::vector<std::pair<uint32_t, uint32_t>> m_buckets[256];
};

} // namespace zelo
