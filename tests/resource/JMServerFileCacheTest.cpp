/*
 * Tests the disk cache that keeps downloaded files per app. An app's URL selects a directory
 * holding its files, its source ids and a file table that lists the checksum wanted for each id.
 * Tests store through one cache object and often read through a new one, so that the result comes
 * from disk and not from memory. Some write headers or tables by hand to imitate stopped writes
 * and damage. Assets shipped with the program form a second source, which an app takes over when
 * it opens.
 */
#include "CacheTestDir.h"
#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMEngineEnv.h"
#include "JMResourceScrambler.h"
#include "JMServerFileCache.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <sys/resource.h>
#include <utime.h>

using namespace zelo;
using zelo::test::CacheTestDir;
using zelo::test::LogCapture;
using zelo::test::patternBytes;
using zelo::test::readWholeFile;
using zelo::test::writeWholeFile;

namespace {

constexpr const char* kAppUrl = "http://127.0.0.1:8/game/";

// Pads to eight digits, since file and directory names depend on the leading zeros. The buffer has
// room for those and the final zero.
std::string hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The flags are the second four bytes of the header. A file too short to hold them gives 0.
uint32_t flagsOf(const std::vector<unsigned char>& file) {
  uint32_t flags = 0;
  if (file.size() >= 8) std::memcpy(&flags, file.data() + 4, 4);
  return flags;
}

// Copies the header as it lies in memory, which is also its form on disk. Fields not set here keep
// their defaults, the format mark among them.
std::string headerBytes(uint32_t flags, uint32_t checksum) {
  JMCacheFileHeader header;
  header.flags = flags;
  header.checksum = checksum;
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

class ServerFileCacheTest : public testing::Test {
protected:
  // The packaged directory is a setting of the whole process. It is cleared after each test,
  // because it points below a directory that is about to be removed.
  void SetUp() override { setPackagedCacheDir(m_dir / "bundle/cache/"); }
  void TearDown() override { setPackagedCacheDir(""); }

  // The root has to be set before switching to the app, or no app opens. Each call makes a new
  // object that reads the state from disk, so calling it again acts like a restart of the program.
  std::unique_ptr<JMServerFileCache> openCache(const char* appUrl = kAppUrl) {
    auto cache = std::make_unique<JMServerFileCache>();
    cache->setCachePath((m_dir / "appCache").c_str());
    cache->switchToApp(appUrl);
    return cache;
  }
  std::string appDir() const { return m_dir / ("appCache/" + hex8(crc32String(kAppUrl))); }
  // The package directory is named after host, port and path of the app. The double slash comes
  // from the trailing one in the setting above.
  std::string packageDir() const { return m_dir / "bundle/cache//127.0.0.1.8_game"; }

  // An expected value of nullopt means that no checksum is known, which is not the same as an
  // expected 0. On failure bytes ends up empty, whatever it held before.
  static bool load(JMServerFileCache& cache, uint32_t id, std::optional<uint32_t> expected,
                   bool versioned, bool check, std::string* bytes = nullptr) {
    JMSharedBytes out;
    bool ok = cache.loadFromCache(id, expected, out, versioned, check);
    if (bytes) bytes->assign(reinterpret_cast<const char*>(out.data.get()), ok ? out.length : 0);
    return ok;
  }
  // Stores a payload as if it had just arrived. Gives the path of the file, or an empty string if
  // nothing was stored.
  static std::string store(JMServerFileCache& cache, uint32_t id, const std::string& payload,
                           uint32_t checksum, bool versioned = false, bool unchecked = false) {
    return cache.onFileDownloaded(id, payload.data(), payload.size(), checksum, versioned, 0,
                                  unchecked);
  }

  CacheTestDir m_dir;
  // Captures from before the first cache opens, so messages logged while opening can be checked
  // too.
  LogCapture m_capture;
};

TEST_F(ServerFileCacheTest, OpensTheAppTree) {
  auto cache = openCache();
  EXPECT_TRUE(cache->isAppOpen());
  EXPECT_EQ(cache->appUrl(), kAppUrl);
  EXPECT_EQ(cache->getAppPath(), m_dir / "appCache/" + hex8(crc32String(kAppUrl)));
  EXPECT_TRUE(boost::filesystem::is_directory(appDir() + "/files"));
  EXPECT_TRUE(boost::filesystem::is_directory(appDir() + "/sourceid"));
  std::string subdir;
  // The first two hex digits name a directory and the other six the file, so 0x1a2b3c4d becomes
  // 1a/2b3c4d. With true the directory is created as well.
  EXPECT_EQ(cache->getCacheFilePath(0x1a2b3c4d, true, &subdir), appDir() + "/files/1a/2b3c4d");
  EXPECT_EQ(subdir, appDir() + "/files/1a/");
  EXPECT_TRUE(boost::filesystem::is_directory(subdir));
  EXPECT_TRUE(m_capture.contains("no file table kept yet at "));

  auto noSlash = openCache("http://127.0.0.1:8/game");
  EXPECT_EQ(noSlash->appUrl(), kAppUrl);
  EXPECT_NE(noSlash->getAppPath(), cache->getAppPath()); // the id hashes the text as given
}

TEST_F(ServerFileCacheTest, StoredKindsReadBackFromANewInstance) {
  // The three kinds are a payload with its real checksum, one whose checksum is a version number
  // and need not match its bytes, and one stored without any check.
  std::string checked = patternBytes(1, 5000), versioned = patternBytes(2, 300),
              unchecked = patternBytes(3, 17);
  {
    auto cache = openCache();
    EXPECT_FALSE(store(*cache, 1, checked, calcChecksum(checked.data(), checked.size())).empty());
    EXPECT_FALSE(store(*cache, 2, versioned, 0xABCD, true).empty());
    EXPECT_FALSE(store(*cache, 3, unchecked, 0, false, true).empty());
  }
  auto cache = openCache();
  std::string bytes;
  EXPECT_TRUE(load(*cache, 1, calcChecksum(checked.data(), checked.size()), false, true, &bytes));
  EXPECT_EQ(bytes, checked);
  EXPECT_TRUE(load(*cache, 2, 0xABCD, true, true, &bytes));
  EXPECT_EQ(bytes, versioned);
  EXPECT_TRUE(load(*cache, 3, std::nullopt, false, false, &bytes));
  EXPECT_EQ(bytes, unchecked);
  // A plain file has the flags 0x01083002. An unchecked one adds 0x10000000 and a versioned one
  // adds 0x04000000, so the kind can be told from the header alone.
  EXPECT_EQ(flagsOf(readWholeFile(cache->getCacheFilePath(3, false))), 0x11083002u);
  EXPECT_EQ(flagsOf(readWholeFile(cache->getCacheFilePath(2, false))), 0x05083002u);
}

TEST_F(ServerFileCacheTest, CompletePlainFileHeaderBytes) {
  auto cache = openCache();
  std::string path = store(*cache, 0x00c0ffee, "abc", 0x60);
  ASSERT_EQ(path, appDir() + "/files/00/c0ffee");
  std::vector<unsigned char> file = readWholeFile(path);
  // 48 bytes of header and three of payload.
  ASSERT_EQ(file.size(), 51u);
  std::vector<unsigned char> expected(48, 0);
  // After the four mark bytes come the flags 0x01083002 with the low byte first, then the checksum
  // 0x60. The rest of the header is zero. Files already on users' disks have this layout, so a
  // change here makes them unreadable.
  const unsigned char start[] = {0xFF, 0xEE, 0x88, 0x77, 0x02, 0x30, 0x08, 0x01, 0x60, 0, 0, 0};
  std::memcpy(expected.data(), start, sizeof start);
  expected.insert(expected.end(), {'a', 'b', 'c'});
  EXPECT_EQ(file, expected);
  EXPECT_EQ(readWholeFile(cache->getCacheFilePath(0x00c0ffee, false)), file);
  JMCacheFileHeader header;
  time_t mtime = 0;
  EXPECT_TRUE(cache->readFileHeader(path, header, mtime));
  EXPECT_GT(mtime, 0);
}

// The state of the file before the load. The first two and the empty one go through the cache's
// own store, while the damaged ones are written directly, since the cache would not produce them.
enum class Prep { kPlain, kVersioned, kMissing, kIncomplete, kEmpty, kBadMark, kShortHeader };

// One combination of a prepared file, the arguments of the load and the answer it must give.
struct MatrixCase {
  const char* name;
  Prep prep;
  std::optional<uint32_t> expected;
  bool versionedMode;
  bool check;
  bool result;
};

// Test output then shows the name of a row instead of its raw bytes.
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class LoadMatrix : public ServerFileCacheTest, public testing::WithParamInterface<MatrixCase> {
protected:
  void prepare(JMServerFileCache& cache, uint32_t id, Prep prep, const std::string& payload) {
    std::string path = cache.getCacheFilePath(id, true);
    switch (prep) {
    case Prep::kPlain: store(cache, id, payload, 0x1234); break;
    case Prep::kVersioned: store(cache, id, payload, 0x1234, true); break;
    case Prep::kMissing: break;
    // These flags lack 0x00080000, which a finished file has. This is what a write that stopped
    // halfway leaves, with the payload present but not to be trusted.
    case Prep::kIncomplete: writeWholeFile(path, headerBytes(0x01003002, 0x1234) + payload); break;
    case Prep::kEmpty: store(cache, id, "", 0x1234); break;
    // Only the last digit of the flags differs from a plain file, so a reader that ignores it
    // would accept this one.
    case Prep::kBadMark: writeWholeFile(path, headerBytes(0x01083003, 0x1234) + payload); break;
    // Ten bytes cannot hold a header of 48.
    case Prep::kShortHeader: writeWholeFile(path, "0123456789"); break;
    }
  }
};

TEST_P(LoadMatrix, Decides) {
  const MatrixCase& c = GetParam();
  auto cache = openCache();
  std::string payload = patternBytes(77, 100);
  prepare(*cache, 77, c.prep, payload);
  std::string bytes;
  EXPECT_EQ(load(*cache, 77, c.expected, c.versionedMode, c.check, &bytes), c.result);
  if (c.result) {
    EXPECT_EQ(bytes, payload);
  }
}

// Without the check, a wrong checksum is accepted. A plain file is refused in versioned mode even
// with the right number, because its number is not a version. Incomplete, empty and damaged files
// are refused although these rows ask for no check and name no checksum.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadMatrix,
    testing::Values(MatrixCase{"checksum match", Prep::kPlain, 0x1234, false, true, true},
                    MatrixCase{"checksum mismatch", Prep::kPlain, 0x9999, false, true, false},
                    MatrixCase{"mismatch unchecked", Prep::kPlain, 0x9999, false, false, true},
                    MatrixCase{"fresh without expected", Prep::kPlain, std::nullopt, false, true, true},
                    MatrixCase{"plain in versioned mode", Prep::kPlain, 0x1234, true, true, false},
                    MatrixCase{"versioned match", Prep::kVersioned, 0x1234, true, true, true},
                    MatrixCase{"versioned mismatch", Prep::kVersioned, 0x1235, true, true, false},
                    MatrixCase{"missing", Prep::kMissing, 0x1234, false, true, false},
                    MatrixCase{"incomplete", Prep::kIncomplete, std::nullopt, false, false, false},
                    MatrixCase{"empty payload", Prep::kEmpty, std::nullopt, false, false, false},
                    MatrixCase{"bad format mark", Prep::kBadMark, std::nullopt, false, false, false},
                    MatrixCase{"short header", Prep::kShortHeader, std::nullopt, false, false, false}),
    [](const testing::TestParamInfo<MatrixCase>& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores, so "checksum match" becomes
      // checksum_match.
      for (auto& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(ServerFileCacheTest, FilesWrittenBeforeOpeningAreStaleWithoutChecksum) {
  auto cache = openCache();
  std::string path = store(*cache, 5, "payload", 0);
  // Moves the file 100 seconds back, before the cache opened. With no checksum to compare, its age
  // is the only evidence: a checking load refuses it and an unchecked one still takes it, in
  // versioned mode too.
  struct utimbuf old = {std::time(nullptr) - 100, std::time(nullptr) - 100};
  ASSERT_EQ(utime(path.c_str(), &old), 0);
  EXPECT_FALSE(load(*cache, 5, std::nullopt, false, true));
  EXPECT_TRUE(load(*cache, 5, std::nullopt, false, false));
  EXPECT_TRUE(load(*cache, 5, std::nullopt, true, false));
}

// Runs check as a user other than root where the test runs as root, which
// reads every file: answers what check answered.
bool asOtherUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  pid_t child = fork();
  // The group is changed first, because after giving up root the process may no longer change it.
  // If either change fails the answer is false. _exit leaves without running the exit handlers
  // inherited from the test program.
  if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
  // Only the exit code and changes on disk come back from the child. Whatever check does to
  // variables is lost, so it has to return everything it finds out.
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What stands in the place of the app's file table (something that is not a
// file, one the program may not read, garbage, the temporary file of a write
// a stop cut short): the app opens without a table or with the whole one, a
// table that cannot be read is kept aside untouched, and the next table is
// saved in a fresh file.
TEST_F(ServerFileCacheTest, AFileTableThatCannotBeReadIsKeptAsideAndTheNextOneSaved) {
  const std::string table = "a 1\n";
  std::string random;
  // Bytes that look random but are the same in every run, so a failure can be repeated.
  for (int i = 0; i < 300; i++) random += static_cast<char>((i * 7919 + 13) % 251);
  auto text = [](const std::string& path) {
    std::vector<unsigned char> bytes = readWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
  };
  // spoil puts something in the table's place before the cache opens. The other fields say whether
  // its entry is found, whether it is moved aside and with what content.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    bool tableLoads;
    bool keptAside;
    std::optional<std::string> asideHolds; // none: not a file to read
    bool otherUser;
  };
  std::vector<Case> cases = {
      {"a directory", [&](const std::string& path) { writeWholeFile(path + "/inside", table); }, false, true, table,
       false},
      {"a symlink loop", [](const std::string& path) { boost::filesystem::create_symlink(path, path); }, false, true,
       std::nullopt, false},
      {"garbage", [&](const std::string& path) { writeWholeFile(path, random); }, false, true, random, false},
      {"emptied", [](const std::string& path) { writeWholeFile(path, ""); }, false, true, "", false},
      {"a file the program may not read", [&](const std::string& path) { writeWholeFile(path, table); }, false, true,
       table, true},
      {"a cut write beside a whole table",
       [&](const std::string& path) {
         writeWholeFile(path, table);
         // A child that ends at once gives a process id whose owner is gone. The temporary file
         // named after it is therefore seen as left behind, not as a write still going on.
         pid_t gone = fork();
         if (gone == 0) _exit(0);
         waitpid(gone, nullptr, 0);
         writeWholeFile(path + ".tmp" + std::to_string(gone) + ".0", "b 2");
       },
       true, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CacheTestDir dir;
    std::string root = dir / "appCache", app = root + "/" + hex8(crc32String(kAppUrl));
    std::string path = app + "/filetable.txt";
    boost::filesystem::create_directories(app);
    c.spoil(path);
    // Root reads a file of mode 600: the check runs as another user. Its owner does not read one of mode 0.
    std::string mode = geteuid() == 0 ? " && chmod 600 " : " && chmod 0 ";
    // The whole tree is opened first, so that the other user can enter and write it, and the table
    // is narrowed last. In the reverse order the table would become readable again.
    if (c.otherUser) ASSERT_EQ(system(("chmod -R a+rwX " + dir.path() + mode + path).c_str()), 0);
    auto opensAndSaves = [&] {
      JMServerFileCache cache;
      cache.setCachePath(root.c_str());
      cache.switchToApp(kAppUrl);
      uint32_t checksum = 0;
      // The lookup comes before the save, which would otherwise replace the table being tested.
      // Both answers go into one result, since it may have to pass through a child process.
      return cache.getTableChecksum(0xa, checksum) == c.tableLoads && cache.saveFileTable("c 3\n");
    };
    EXPECT_TRUE(c.otherUser ? asOtherUser(opensAndSaves) : opensAndSaves());
    EXPECT_EQ(text(path), "c 3\n");
    std::vector<std::string> beside;
    for (const auto& entry : boost::filesystem::directory_iterator(app))
      if (entry.path().filename().string().rfind("filetable.txt.", 0) == 0) beside.push_back(entry.path().string());
    // The prefix also matches temporary files, so a count of 0 in the last case means that the
    // remains of the cut write are gone too.
    ASSERT_EQ(beside.size(), c.keptAside ? 1u : 0u);
    if (!c.keptAside) continue;
    EXPECT_NE(beside[0].find(".unreadable-"), std::string::npos) << beside[0];
    // A directory moved aside is checked through the file within it, and the symlink loop has no
    // content to compare.
    if (c.asideHolds)
      EXPECT_EQ(text(boost::filesystem::is_directory(beside[0]) ? beside[0] + "/inside" : beside[0]), *c.asideHolds);
  }
}

// A listed checksum of 0 (an empty file, or one of zero bytes) is a
// checksum: only a checked file of checksum 0 answers it.
TEST_F(ServerFileCacheTest, AListedChecksumOfZeroIsAChecksum) {
  auto cache = openCache();
  // bytes starts as "x" so that loading an empty payload visibly empties it.
  std::string zeros(4096, '\0'), bytes = "x";
  ASSERT_EQ(calcChecksum(zeros.data(), zeros.size()), 0u);
  store(*cache, 1, "", 0);
  store(*cache, 2, zeros, 0);
  store(*cache, 3, zeros, 0, false, true);
  store(*cache, 4, "", 0, false, true);
  store(*cache, 5, "", 0x77, true);
  EXPECT_TRUE(load(*cache, 1, 0u, false, true, &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(load(*cache, 2, 0u, false, true, &bytes));
  EXPECT_EQ(bytes, zeros);
  // The header of this unchecked file also holds 0, but there it means that nothing was computed,
  // so it does not answer a listed 0.
  EXPECT_FALSE(load(*cache, 3, 0u, false, true));
  EXPECT_TRUE(load(*cache, 3, std::nullopt, false, true)); // fresh, nothing known
  // An empty file is only believed when a checksum or version confirms it. Without one it counts
  // as a failed download, even if no check is asked for.
  EXPECT_FALSE(load(*cache, 4, std::nullopt, false, false));
  EXPECT_TRUE(load(*cache, 5, 0x77u, true, true, &bytes));
  EXPECT_EQ(bytes, "");
}

TEST_F(ServerFileCacheTest, PackagedAssetsAreAdoptedAndServedThroughLinkFiles) {
  std::string asset = patternBytes(9, 4096);
  uint32_t id = crc32String("/img/a.png");
  uint32_t checksum = calcChecksum(asset.data(), asset.size());
  // The package lists the asset under its id in eight hex digits, which is also its file name.
  std::string table = hex8(id) + " " + hex8(checksum) + "\n";
  writeWholeFile(packageDir() + "/" + hex8(id), asset);
  writeWholeFile(packageDir() + "/filetable.txt", table);
  writeWholeFile(packageDir() + "/assetsid.txt", "pkg-1");

  auto cache = openCache();
  // Opening alone takes the package over: its id is recorded and its table copied into the app's
  // directory, before any file is asked for.
  EXPECT_EQ(cache->getSourceId("assetsid"), "pkg-1");
  std::vector<unsigned char> adopted = readWholeFile(appDir() + "/filetable.txt");
  EXPECT_EQ(std::string(adopted.begin(), adopted.end()), table);
  uint32_t listed = 0;
  ASSERT_TRUE(cache->getTableChecksum(id, listed));
  EXPECT_EQ(listed, checksum);

  std::string bytes;
  EXPECT_EQ(cache->urlToFileId("http://127.0.0.1:8/game/img/a.png"), id);
  ASSERT_TRUE(load(*cache, id, checksum, false, true, &bytes));
  EXPECT_EQ(bytes, asset);
  std::vector<unsigned char> link = readWholeFile(cache->getCacheFilePath(id, false));
  // The cache keeps just a header of 48 bytes for the asset, and the payload stays in the package.
  // The link is marked by 0x00100000 on top of the plain flags. The load that follows has to work
  // through it.
  ASSERT_EQ(link.size(), 48u);
  EXPECT_EQ(flagsOf(link), 0x01183002u);
  EXPECT_TRUE(load(*cache, id, checksum, false, true, &bytes));
  EXPECT_EQ(bytes, asset);

  m_capture.clear();
  // Flipping the lowest bit gives a checksum that the asset cannot match. The log was cleared just
  // before, so the message belongs to this load.
  EXPECT_FALSE(load(*cache, id, checksum ^ 1, false, true));
  EXPECT_TRUE(m_capture.contains("Waring! _loadFromAssets returns incorrect contents!"));
}

TEST_F(ServerFileCacheTest, AdoptedPackageIsNotAdoptedAgain) {
  writeWholeFile(packageDir() + "/filetable.txt", "1 2\n");
  // The object is dropped at once, but what it adopted stays on disk for the next one.
  openCache();
  uint32_t crc = crc32String("1 2\n");
  char id[9];
  // A package without an assetsid.txt is known by the CRC of its table, written without leading
  // zeros, unlike file names.
  std::snprintf(id, sizeof id, "%x", crc);
  auto first = openCache();
  EXPECT_EQ(first->getSourceId("assetsid"), id);
  // A table saved after adoption is newer than the package. If the third opening adopted again,
  // entry 3 would be lost and entry 1 would return.
  first->saveFileTable("3 4\n");
  auto second = openCache();
  uint32_t checksum = 0;
  EXPECT_TRUE(second->getTableChecksum(3, checksum));
  EXPECT_EQ(checksum, 4u);
  EXPECT_FALSE(second->getTableChecksum(1, checksum));
}

TEST_F(ServerFileCacheTest, UnreadablePackageTableLeavesTheAppTableAlone) {
  // The package names itself but has no table. Its id must not be recorded, since it would claim
  // an adoption that did not happen.
  writeWholeFile(packageDir() + "/assetsid.txt", "pkg-2");
  {
    auto cache = openCache();
    ASSERT_TRUE(cache->saveFileTable("a 1\n"));
  }
  auto cache = openCache();
  EXPECT_TRUE(m_capture.contains("the file which names filetable.txt is not exist"));
  EXPECT_TRUE(m_capture.contains("the app's table is kept"));
  std::vector<unsigned char> table = readWholeFile(appDir() + "/filetable.txt");
  EXPECT_EQ(std::string(table.begin(), table.end()), "a 1\n");
  uint32_t checksum = 0;
  EXPECT_TRUE(cache->getTableChecksum(0xa, checksum));
  EXPECT_EQ(cache->getSourceId("assetsid"), "");
}

TEST_F(ServerFileCacheTest, StoreFailsWhileNoAppIsOpen) {
  JMServerFileCache unopened;
  unopened.setCachePath((m_dir / "appCache").c_str());
  EXPECT_EQ(store(unopened, 1, "x", 0), "");
  EXPECT_TRUE(m_capture.contains("no app is open"));
  EXPECT_EQ(unopened.getCacheFilePath(1, true), "");
  EXPECT_FALSE(load(unopened, 1, 0, false, false));
  EXPECT_FALSE(unopened.saveFileTable("1 2"));
  EXPECT_FALSE(unopened.setSourceId("appurl", "x"));

  // Without a root the app cannot open. The last check makes sure that its directory was not
  // created relative to the working directory instead.
  JMServerFileCache rootless;
  rootless.switchToApp(kAppUrl);
  EXPECT_FALSE(rootless.isAppOpen());
  EXPECT_EQ(store(rootless, 1, "x", 0), "");
  EXPECT_FALSE(boost::filesystem::exists(hex8(crc32String(kAppUrl))));
}

TEST_F(ServerFileCacheTest, FailedWriteKeepsTheLastGoodCopy) {
  auto cache = openCache();
  std::string good = patternBytes(4, 200);
  std::string path = store(*cache, 4, good, 0x11);
  ASSERT_FALSE(path.empty());

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit normally ends the process with this signal. Ignored, it lets
  // the write fail with an error that the cache can handle.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failed = store(*cache, 4, patternBytes(4, 5000, 1), 0x22);
  // The limit and the handler apply to the whole process, so both are restored before any
  // expectation can write output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(failed, "");
  std::string bytes;
  EXPECT_TRUE(load(*cache, 4, 0x11, false, true, &bytes));
  EXPECT_EQ(bytes, good);
  // Dropping the six characters of the file name leaves its directory. Finished files have names
  // of six characters, so a longer one would be a temporary file left by the failed write.
  for (auto& entry : boost::filesystem::directory_iterator(path.substr(0, path.size() - 6)))
    EXPECT_EQ(entry.path().filename().string().size(), 6u) << entry.path();
}

TEST_F(ServerFileCacheTest, UrlIdsInsideAndOutsideTheApp) {
  auto cache = openCache();
  uint32_t id = crc32String("/res/a.png");
  // The app's base is cut off and a leading slash added where it is missing, so all three
  // spellings share one id.
  EXPECT_EQ(cache->urlToFileId("http://127.0.0.1:8/game/res/a.png"), id);
  EXPECT_EQ(cache->urlToFileId("/res/a.png"), id);
  EXPECT_EQ(cache->urlToFileId("res/a.png"), id);
  EXPECT_EQ(cache->urlToFileId(nullptr), 0u);
  EXPECT_FALSE(m_capture.contains("does not belong"));

  const char* other = "https://cdn.example/res/a.png";
  // An address outside the app is hashed whole and logged as an error, but it still gets an id.
  EXPECT_EQ(cache->urlToFileId(other), crc32String(other));
  EXPECT_TRUE(m_capture.contains(
      "Error: https://cdn.example/res/a.png[] does not belong to the same app domain: "
      "http://127.0.0.1:8/game/ "));
}

// Translates one name and answers null for the others, which tells the cache to use the address as
// it is.
const char* translateToCdn(void*, const char* url) {
  return std::strcmp(url, "logical.png") == 0 ? "http://127.0.0.1:8/game/real.png" : nullptr;
}

TEST_F(ServerFileCacheTest, TranslationTableAndCallback) {
  auto cache = openCache();
  // A later line for the same address replaces the earlier one, and both kinds of line end are
  // accepted. The last line has no separator: it is logged and ignored, while the others stay in
  // force.
  cache->setUrlTransTable("/a.png,/b.png\r\n/c.png,/d.png\n/a.png,/e.png\n/dangling", ',');
  EXPECT_TRUE(m_capture.contains("错误：设置url转换表有问题"));
  EXPECT_EQ(cache->urlToFileId("/a.png"), crc32String("/e.png"));
  // The slash is added before the lookup, so "c.png" finds the line for "/c.png".
  EXPECT_EQ(cache->urlToFileId("c.png"), crc32String("/d.png"));
  EXPECT_EQ(cache->urlToFileId("/dangling"), crc32String("/dangling"));

  int owner = 0;
  cache->setTranslateCallback(translateToCdn, &owner);
  // The callback answers with a full address, which is then cut to its path within the app like
  // any other.
  EXPECT_EQ(cache->urlToFileId("logical.png"), crc32String("/real.png"));
  EXPECT_EQ(cache->urlToFileId("other.png"), crc32String("/other.png"));
}

TEST_F(ServerFileCacheTest, FileTableSavedAndReadAtOpen) {
  {
    auto cache = openCache();
    EXPECT_EQ(cache->setFileTable("1 2 3 4"), 2);
    uint32_t checksum = 0;
    EXPECT_TRUE(cache->getTableChecksum(3, checksum));
    EXPECT_EQ(checksum, 4u);
    // Setting a table replaces the old one even if the new text is refused for its odd number of
    // fields, so the earlier entries are gone as well.
    EXPECT_EQ(cache->setFileTable("5 6 7"), 0);
    EXPECT_FALSE(cache->getTableChecksum(3, checksum));
    EXPECT_EQ(checksum, 0u);
    // Saving writes to disk, where the next opening finds it. Tables given to setFileTable above
    // are not what the new object reads.
    ASSERT_TRUE(cache->saveFileTable("ab 10\ncd 20\n"));
  }
  auto cache = openCache();
  uint32_t checksum = 0;
  EXPECT_TRUE(cache->getTableChecksum(0xcd, checksum));
  EXPECT_EQ(checksum, 0x20u);
}

TEST_F(ServerFileCacheTest, SourceIdsStayInsideTheirDirectory) {
  auto cache = openCache();
  EXPECT_TRUE(cache->setSourceId("appurl", kAppUrl));
  EXPECT_EQ(cache->getSourceId("appurl"), kAppUrl);
  EXPECT_EQ(cache->getSourceId("missing"), "");
  // A name becomes a file name, so separators of both kinds, the parent directory and the empty
  // name are refused. "../escape" would otherwise land in the app's directory, which is looked at
  // below.
  for (const char* name : {"../escape", "a/b", "..", "", "a\\b"}) {
    EXPECT_FALSE(cache->setSourceId(name, "x")) << name;
    EXPECT_EQ(cache->getSourceId(name), "") << name;
  }
  EXPECT_FALSE(boost::filesystem::exists(appDir() + "/escape"));
}

TEST_F(ServerFileCacheTest, ClearingRemovesFilesAndKeepsTheStoreWorking) {
  auto cache = openCache();
  store(*cache, 0x01000001, "one", 0);
  cache->clearAllCachedFile();
  EXPECT_FALSE(load(*cache, 0x01000001, std::nullopt, false, false));
  // The subdirectories went with the files, so a store after clearing has to create what it needs
  // again.
  EXPECT_FALSE(store(*cache, 0x01000002, "two", 0).empty());
  EXPECT_TRUE(load(*cache, 0x01000002, std::nullopt, false, false));

  JMServerFileCache unopened;
  unopened.clearAllCachedFile();
  EXPECT_TRUE(m_capture.contains("clearAllCachedFile error！"));
}

TEST_F(ServerFileCacheTest, ByTableAndUnscrambled) {
  auto cache = openCache();
  setResourceKey("127.0.0.1");
  std::string plain = "var game = 1;";
  std::string scrambled(kScrambleHeader);
  std::string key = setResourceKey("127.0.0.1");
  // Scrambles by hand: header first, then each byte XORed with the key, which repeats after 32.
  for (size_t i = 0; i < plain.size(); ++i) scrambled += static_cast<char>(plain[i] ^ key[i % 32]);
  // Taken over the scrambled bytes, because that is what the server sends and the cache stores.
  // The load compares first and unscrambles afterwards.
  uint32_t checksum = calcChecksum(scrambled.data(), scrambled.size());
  store(*cache, 42, scrambled, checksum);
  cache->setFileTable((hex8(42) + " " + hex8(checksum)).c_str());

  JMBuffer buffer;
  ASSERT_TRUE(cache->loadFileByTable(42, buffer, true));
  EXPECT_EQ(std::string(buffer.chars(), buffer.length()), plain);
  // The file has not changed, but the table now asks for checksum 1, so the stored copy is out of
  // date and refused.
  cache->setFileTable((hex8(42) + " 1").c_str());
  EXPECT_FALSE(cache->loadFileByTable(42, buffer, true));
}

} // namespace
