// cache_roundtrip write|read ROOT: the first run stores a game's files the
// way downloads and script updates do; the second, a new process, opens the
// same app and must find every file without any network.
#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMServerFileCache.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zelo;

namespace {

constexpr const char* kAppUrl = "http://127.0.0.1:8/game/";

struct GameFile {
  const char* url;
  size_t length;
  // Passed to both the store and the load, so the two runs must agree on it.
  bool versioned;
  // Such a file is stored with checksum 0, left out of the saved table and later loaded without an
  // expected checksum.
  bool unchecked;
};

// The URLs are absolute, root-relative and relative on purpose: all go through urlToFileId, and
// the ids must come out the same in both processes.
const GameFile kFiles[] = {
    {"http://127.0.0.1:8/game/scripts/main.js", 70000, false, false},
    {"/res/atlas.png", 16384, false, false},
    {"res/config.json", 513, true, false},
    {"http://127.0.0.1:8/game/res/music.ogg", 3000, false, true},
};

// Derives the bytes from the URL alone, so the reading process can rebuild the expected content
// without being handed it. The unsigned arithmetic wraps by definition, and the top byte is used
// because the low bits of such a generator repeat quickly.
std::string contentOf(const GameFile& file) {
  std::string bytes(file.length, '\0');
  uint32_t x = crc32String(file.url) | 1u;
  for (auto& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// Returns the exit status 1, so callers can report and leave in one statement.
int fail(const char* what, const char* url) {
  std::fprintf(stderr, "cache_roundtrip: %s: %s\n", what, url);
  return 1;
}

int writeRun(JMServerFileCache& cache) {
  std::string table;
  for (const auto& file : kFiles) {
    std::string bytes = contentOf(file);
    uint32_t id = cache.urlToFileId(file.url);
    uint32_t checksum = file.unchecked ? 0 : calcChecksum(bytes.data(), bytes.size());
    if (cache.onFileDownloaded(id, bytes.data(), bytes.size(), checksum, file.versioned, 0,
                               file.unchecked).empty())
      return fail("store failed", file.url);
    char line[32];
    // Two 8-digit hex numbers, a space, a newline and the terminator take 19 bytes, well within
    // the buffer.
    std::snprintf(line, sizeof line, "%08x %08x\n", id, checksum);
    if (!file.unchecked) table += line;
  }
  if (!cache.saveFileTable(table.c_str())) return fail("table not saved", kAppUrl);
  if (!cache.setSourceId("appurl", kAppUrl)) return fail("app url not saved", kAppUrl);
  return 0;
}

int readRun(JMServerFileCache& cache) {
  if (cache.getSourceId("appurl") != kAppUrl) return fail("app url lost", kAppUrl);
  for (const auto& file : kFiles) {
    std::string expected = contentOf(file);
    uint32_t id = cache.urlToFileId(file.url);
    JMSharedBytes bytes;
    bool found;
    if (file.unchecked) {
      found = cache.loadFromCache(id, std::nullopt, bytes, false, false);
    } else {
      uint32_t checksum = 0;
      // The checksum comes from the saved table rather than from the expected bytes, which proves
      // that the table itself survived the restart.
      if (!cache.getTableChecksum(id, checksum)) return fail("not in the saved table", file.url);
      found = cache.loadFromCache(id, checksum, bytes, file.versioned, true);
    }
    if (!found) return fail("not found", file.url);
    // Lengths are compared first, so memcmp can't run past the end of a shorter result.
    if (static_cast<size_t>(bytes.length) != expected.size() ||
        std::memcmp(bytes.data.get(), expected.data(), expected.size()) != 0)
      return fail("wrong bytes", file.url);
  }
  JMBuffer viaTable;
  // The file was stored as /res/atlas.png, so this also needs both spellings to map to one id.
  if (!cache.loadFileByTable(cache.urlToFileId("res/atlas.png"), viaTable, true))
    return fail("table load failed", "res/atlas.png");
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // The argument count is tested first, which keeps argv[1] from being read when it is absent.
  // Usage errors exit with 2, failed runs with 1.
  if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "read") != 0)) {
    std::fprintf(stderr, "usage: cache_roundtrip write|read ROOT\n");
    return 2;
  }
  JMServerFileCache cache;
  // Both runs must be given the same ROOT, and the path must be set before the app is opened
  // beneath it.
  cache.setCachePath((std::string(argv[2]) + "/appCache").c_str());
  cache.switchToApp(kAppUrl);
  if (!cache.isAppOpen()) return fail("app not opened", kAppUrl);
  int result = std::strcmp(argv[1], "write") == 0 ? writeRun(cache) : readRun(cache);
  if (result == 0) std::printf("cache_roundtrip %s: %zu files ok\n", argv[1], std::size(kFiles));
  return result;
}
