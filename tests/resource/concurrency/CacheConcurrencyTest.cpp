// Download threads store while the script thread loads and pages change the
// scramble key; built a second time under ThreadSanitizer.
#include "../CacheTestDir.h"
#include "JMCacheChecksum.h"
#include "JMResourceScrambler.h"
#include "JMServerFileCache.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace zelo;
using zelo::test::CacheTestDir;
using zelo::test::patternBytes;

namespace {

// Loads without an expected checksum and copies the bytes into a string, so callers can compare by
// value. The found flag is needed because an empty string alone could mean either a miss or an
// empty file.
std::string loadBytes(JMServerFileCache& cache, uint32_t id, bool* found) {
  JMSharedBytes out;
  *found = cache.loadFromCache(id, std::nullopt, out, false, false);
  return *found ? std::string(reinterpret_cast<const char*>(out.data.get()), out.length) : "";
}

class CacheConcurrency : public testing::Test {
protected:
  // The cache path is set before the app is opened. A failed assertion here makes GoogleTest skip
  // the test body, so no thread starts on a cache that isn't open.
  void SetUp() override {
    m_cache.setCachePath((m_dir / "appCache").c_str());
    m_cache.switchToApp("http://127.0.0.1:8/game/");
    ASSERT_TRUE(m_cache.isAppOpen());
  }
  // Members are destroyed in reverse order, so the cache goes first, while its directory object
  // and the log capture still exist.
  test::LogCapture m_capture;
  CacheTestDir m_dir;
  JMServerFileCache m_cache;
};

TEST_F(CacheConcurrency, ThreeWritersAtOnce) {
  constexpr uint32_t kShared = 120, kOwn = 60;
  // k stays below 120 and fits in one byte, so the ids are distinct: k = 1 gives 0x01000001 and k
  // = 119 gives 0x77000077.
  auto sharedId = [](uint32_t k) { return (k << 24) | k; }; // a new subdirectory each
  std::vector<std::thread> writers;
  for (unsigned t = 0; t < 3; ++t) {
    writers.emplace_back([&, t] {
      for (uint32_t k = 0; k < kShared; ++k) {
        // The thread number seeds the pattern, so the three writers store different bytes of equal
        // length under the same id.
        std::string payload = patternBytes(sharedId(k), 700 + k, t);
        EXPECT_FALSE(m_cache.onFileDownloaded(sharedId(k), payload.data(), payload.size(), 0,
                                              false, 0, true).empty());
        // Gives each thread a private range, such as offsets 1000 to 1059 for t = 1, clear of the
        // shared ids. With 120 rounds over 60 ids, each is stored twice with identical bytes.
        uint32_t own = 0xF0000000u + t * 1000 + k % kOwn;
        std::string mine = patternBytes(own, 300);
        m_cache.onFileDownloaded(own, mine.data(), mine.size(), 0, false, 0, true);
      }
    });
  }
  for (auto& writer : writers) writer.join();

  for (uint32_t k = 0; k < kShared; ++k) {
    bool found = false;
    std::string bytes = loadBytes(m_cache, sharedId(k), &found);
    ASSERT_TRUE(found) << k;
    // Which writer finishes last is undetermined, so any of the three payloads is accepted. A
    // mixture of two would match none.
    std::set<std::string> candidates;
    for (unsigned t = 0; t < 3; ++t) candidates.insert(patternBytes(sharedId(k), 700 + k, t));
    EXPECT_TRUE(candidates.count(bytes)) << k;
  }
  for (unsigned t = 0; t < 3; ++t) {
    for (uint32_t k = 0; k < kOwn; ++k) {
      uint32_t own = 0xF0000000u + t * 1000 + k;
      bool found = false;
      EXPECT_EQ(loadBytes(m_cache, own, &found), patternBytes(own, 300));
    }
  }
  // Only finished cache files are left: no temporary names.
  std::string files = m_cache.getAppPath() + "/files";
  for (auto& entry : boost::filesystem::recursive_directory_iterator(files)) {
    if (boost::filesystem::is_regular_file(entry.path())) {
      EXPECT_EQ(entry.path().filename().string().size(), 6u) << entry.path();
    }
  }
}

TEST_F(CacheConcurrency, ReaderSeesOnlyWholeCopiesWhileAWriterReplacesThem) {
  const std::string first = patternBytes(7, 20000, 1), second = patternBytes(7, 9000, 2);
  // Stored before the writer starts, so the reader can require a hit on every load.
  m_cache.onFileDownloaded(7, first.data(), first.size(), 0, false, 0, true);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 300; ++i) {
      // Round 0 stores the shorter copy over the longer one, then they alternate. The lengths
      // differ, so a partly replaced file would show in its size too.
      const std::string& payload = i % 2 ? first : second;
      m_cache.onFileDownloaded(7, payload.data(), payload.size(), 0, false, 0, true);
    }
    done = true;
  });
  int reads = 0;
  // The second condition forces at least one read even if the writer finishes before the loop
  // begins.
  while (!done || reads == 0) {
    bool found = false;
    std::string bytes = loadBytes(m_cache, 7, &found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(bytes == first || bytes == second) << "torn copy of " << bytes.size() << " bytes";
    ++reads;
  }
  writer.join();
}

TEST(ScrambleKeyConcurrency, KeyIsReplacedWithoutTearing) {
  std::string plain = patternBytes(1, 500);
  // Makes the given host's key current and builds a scrambled buffer: the header, then the plain
  // bytes XORed with the key, repeated every 32 bytes.
  auto scrambleFor = [&](const char* host) {
    std::string key = setResourceKey(host);
    std::string bytes = kScrambleHeader;
    for (size_t i = 0; i < plain.size(); ++i) bytes += static_cast<char>(plain[i] ^ key[i % 32]);
    return bytes;
  };
  std::string scrambled = scrambleFor("a.example");
  // What the same bytes give under the other site's key.
  std::string keyB = setResourceKey("b.example");
  // Unscrambling data made with key A while key B is current leaves plain ^ A ^ B. Setting A's key
  // last also means the readers start with one of the two expected keys.
  std::string underB = plain;
  std::string keyA = setResourceKey("a.example");
  for (size_t i = 0; i < plain.size(); ++i)
    underB[i] = static_cast<char>(plain[i] ^ keyA[i % 32] ^ keyB[i % 32]);

  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  std::atomic<int> torn{0};
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done) {
        std::string copy = scrambled;
        // Works in place on a private copy. The result starts at the front of the buffer, so the
        // resize that follows cuts off the surplus left by the header.
        unscrambleBuffer(reinterpret_cast<unsigned char*>(copy.data()),
                         static_cast<int64_t>(copy.size()));
        copy.resize(plain.size());
        // A key read halfway through a replacement would mix bytes of both keys and match neither
        // whole result. Failures are counted atomically and checked after the join.
        if (copy != plain && copy != underB) ++torn;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) setResourceKey(i % 2 ? "a.example" : "b.example");
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

} // namespace
