/*
 * Key-value text parsing, whole-file reads and writes, and the millisecond clock are checked
 * against real files in a scratch directory made anew for each test that needs one. Parsing cases
 * run from a table, while the file cases build an obstacle on disk, call the reader or writer, and
 * then look at what is left there. Refusals matter as much as successes: a failed read gives an
 * empty result, and a failed write leaves what stood at the path.
 */
#include "JMBuffer.h"
#include "JMClock.h"
#include "JMFileUtil.h"
#include "JMIniFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>
#include <unistd.h>
#include <string>
#include <sys/stat.h>

namespace {

using namespace zelo;
using zelo::test::ScratchDir;

// One text to parse, the lookups to try on it and the number of entries it must give. Lookups and
// count are separate because an entry can exist that no lookup finds a value for, as with "key=".
struct IniCase {
  const char* name;
  std::string text;
  std::vector<std::pair<const char*, const char*>> values; // key, value or null
  // Counts repeated keys as well: "k=1" and "k=2" give two entries, though a lookup answers only
  // the first.
  size_t entries;
};

TEST(JMIniFile, LinesAndEntries) {
  const IniCase cases[] = {
      {"spaces", "key = value\n", {{"key", "value"}}, 1},
      {"second equals", "key==v", {{"key", "=v"}}, 1},
      {"leading equals", "=v", {{"v", nullptr}}, 1},
      {"empty value", "key=", {{"key", nullptr}}, 1},
      {"no equals", "[main]\n", {{"[main]", nullptr}}, 1},
      {"no comments", "#gameID=1", {{"#gameID", "1"}, {"gameID", nullptr}}, 1},
      {"crlf and blanks", "\r\na=1\r\n\r\n\r\n  b = 2 \r\n\t\r\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, 3},
      {"duplicates first wins", "k=1\nk=2\n", {{"k", "1"}}, 2},
      {"case sensitive", "Key=1", {{"key", nullptr}, {"Key", "1"}}, 1},
      // UTF-8 text is text, at either end of a key or a value.
      {"utf-8 text", "\xE4\xB8\xAD=\xE6\x96\x87\ncaf\xC3\xA9 = caf\xC3\xA9 \n",
       {{"\xE4\xB8\xAD", "\xE6\x96\x87"}, {"caf\xC3\xA9", "caf\xC3\xA9"}, {"", nullptr}}, 2},
      {"value keeps inner blanks", "url = http://a b/ \n", {{"url", "http://a b/"}}, 1},
      {"empty", "", {{"a", nullptr}}, 0},
      // A byte-order mark (as Windows editors write UTF-8) starts no key;
      // one further on is text.
      {"byte-order mark", "\xEF\xBB\xBFgameID=g\r\nb=\xEF\xBB\xBF\n", {{"gameID", "g"}, {"b", "\xEF\xBB\xBF"}}, 2},
      {"byte-order mark alone", "\xEF\xBB\xBF", {{"", nullptr}}, 0},
  };
  for (const IniCase& c : cases) {
    // Each text gets its own parser object, so no entry of one case can answer a lookup of the
    // next.
    JMIniFile ini(c.text);
    EXPECT_EQ(ini.entryCount(), c.entries) << c.name;
    for (const auto& [key, value] : c.values) {
      const char* got = ini.GetValue(key);
      if (value) {
        ASSERT_NE(got, nullptr) << c.name << ": " << key;
        EXPECT_STREQ(got, value) << c.name;
      } else {
        EXPECT_EQ(got, nullptr) << c.name << ": " << key;
      }
    }
  }
  EXPECT_EQ(JMIniFile("a=1").GetValue(nullptr), nullptr);
}

TEST(JMIniFile, LineOf1024BytesEndsReading) {
  std::string longLine = "x=" + std::string(1022, 'y'); // 1024 bytes
  // The long line ends the reading and is not stored itself, so "a" is the one entry left and "b"
  // is never reached.
  JMIniFile stopped("a=1\n" + longLine + "\nb=2\n");
  EXPECT_STREQ(stopped.GetValue("a"), "1");
  EXPECT_EQ(stopped.GetValue("b"), nullptr);
  EXPECT_EQ(stopped.entryCount(), 1u);

  // Dropping the "x" leaves 1023 bytes that begin with "=". Such a line still makes an entry, as
  // "=v" does in the table, so the count is three: a, the long line and b.
  JMIniFile fits("a=1\n" + longLine.substr(1) + "\nb=2\n"); // 1023 bytes
  EXPECT_STREQ(fits.GetValue("b"), "2");
  EXPECT_EQ(fits.entryCount(), 3u);
}

TEST(JMIniFile, LoadFile) {
  ScratchDir dir;
  auto ini = JMIniFile::loadFile(dir.write("config.ini", "gameID=abc\r\nThreadMode=2\r\n").c_str());
  ASSERT_NE(ini, nullptr);
  EXPECT_STREQ(ini->GetValue("gameID"), "abc");
  EXPECT_STREQ(ini->GetValue("ThreadMode"), "2");
  EXPECT_EQ(JMIniFile::loadFile(dir.file("missing.ini").c_str()), nullptr);
  EXPECT_EQ(JMIniFile::loadFile(nullptr), nullptr);
}

TEST(FileUtil, ReadToBufferWithAndWithoutTerminator) {
  ScratchDir dir;
  std::string path = dir.write("ten", "0123456789");
  JMBuffer terminated;
  ASSERT_TRUE(readFileToBuffer(path.c_str(), terminated, true));
  // The length includes the added zero byte: 10 + 1 = 11. A caller that wants the size of the file
  // has to take one off.
  EXPECT_EQ(terminated.length(), 11);
  EXPECT_EQ(terminated.data()[10], 0);
  EXPECT_EQ(std::string(terminated.chars(), 10), "0123456789");

  JMBuffer plain;
  ASSERT_TRUE(readFileToBuffer(path.c_str(), plain, false));
  EXPECT_EQ(plain.length(), 10);

  JMBuffer missing;
  EXPECT_FALSE(readFileToBuffer(dir.file("none").c_str(), missing, true));
  EXPECT_FALSE(readFileToBuffer(nullptr, missing, true));
  // On POSIX systems a directory can be opened for reading, so a successful open alone does not
  // show that there is a file to read.
  EXPECT_FALSE(readFileToBuffer(dir.path().c_str(), missing, true)); // a directory
  EXPECT_EQ(missing.length(), 0);

  JMBuffer empty;
  ASSERT_TRUE(readFileToBuffer(dir.write("empty", "").c_str(), empty, true));
  // An empty file is a success, not a failure; the one byte is the terminator.
  EXPECT_EQ(empty.length(), 1);
}

TEST(FileUtil, ReadToStringStopsAtZeroByte) {
  ScratchDir dir;
  // The length is passed because a string made from the bare literal would end at the zero byte. 6
  // + 1 + 4 = 11 bytes reach the file, and the reader gives back the first 6.
  EXPECT_EQ(readFileToString(dir.write("text", std::string("var a;\0tail", 11)).c_str()), "var a;");
  EXPECT_EQ(readFileToString(dir.file("none").c_str()), "");
  EXPECT_EQ(readFileToString(nullptr), "");
}

// The one reader of the program's files opens a file and refuses, without
// blocking, what is not one.
TEST(FileUtil, OpenToReadRefusesWhatIsNotAFileWithoutBlocking) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchDir&)> place;
    int error; // 0: opens
  };
  std::vector<Case> cases = {
      {"a file", [](const ScratchDir& d) { return d.write("f", "x"); }, 0},
      {"nothing", [](const ScratchDir& d) { return d.file("f"); }, ENOENT},
      {"a directory", [](const ScratchDir& d) { return std::filesystem::create_directories(d.file("f")), d.file("f"); }, EINVAL},
      {"a named pipe", [](const ScratchDir& d) { return mkfifo(d.file("f").c_str(), 0666), d.file("f"); }, EINVAL},
      {"a device", [](const ScratchDir& d) {
         // Reading this device never meets an end of file, so a reader that went by the open alone
         // would not come back.
         std::filesystem::create_symlink("/dev/zero", d.file("f"));
         return d.file("f");
       }, EINVAL},
      {"a symlink loop", [](const ScratchDir& d) {
         std::filesystem::create_symlink(d.file("f"), d.file("f"));
         return d.file("f");
       }, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases all use the name "f", so each needs a directory of its own.
    ScratchDir dir;
    std::string path = c.place(dir);
    // Cleared so that an error number left by placing the case cannot pass for one set by the call
    // below.
    errno = 0;
    int fd = openFileToRead(path.c_str());
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
    if (fd >= 0) close(fd);
    EXPECT_EQ(readFileToString(path.c_str()), c.error ? "" : "x");
  }
}

TEST(FileUtil, WriteReplacesThroughTemporaryFile) {
  ScratchDir dir;
  std::string path = dir.write("data.bin", "old copy");
  // The explicit 8 carries the zero byte and what follows it into the string, which shows that the
  // writer goes by the length given and not by a terminator.
  std::string bytes("new\0data", 8);
  ASSERT_TRUE(writeFileFromData(path.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(ScratchDir::read(path), bytes);

  JMBuffer buffer;
  ASSERT_TRUE(buffer.create(3));
  std::memcpy(buffer.data(), "xyz", 3);
  ASSERT_TRUE(writeFileFromBuffer(path.c_str(), buffer));
  EXPECT_EQ(ScratchDir::read(path), "xyz");
  // Null data is accepted with a length of zero and empties the file; with a length of 1 it is
  // refused, as a later test checks.
  ASSERT_TRUE(writeFileFromData(path.c_str(), nullptr, 0));
  EXPECT_EQ(ScratchDir::read(path), "");

  // Only the file itself is left behind, no temporary.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(FileUtil, FailedWriteKeepsEarlierCopy) {
  ScratchDir dir;
  std::string path = dir.write("keep.txt", "precious");
  // A directory where the file should go cannot be replaced by rename.
  std::string blocked = dir.file("blocked");
  std::filesystem::create_directory(blocked);
  // With something inside, the directory cannot be cleared away by a plain rmdir either.
  std::filesystem::create_directory(blocked + "/inside");
  EXPECT_FALSE(writeFileFromData(blocked.c_str(), "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));

  // An unwritable directory: the earlier copy stays whole.
  chmod(dir.path().c_str(), 0500);
  // The result is kept and checked only after the permissions are back, so a failed check cannot
  // leave the directory unwritable.
  bool written = writeFileFromData(path.c_str(), "garbage", 7);
  chmod(dir.path().c_str(), 0700);
  // Root is not held back by permission bits, so its write may succeed; the old text is then
  // compared only if the write failed.
  if (geteuid() != 0) {
    EXPECT_FALSE(written);
  }
  if (!written) {
    EXPECT_EQ(ScratchDir::read(path), "precious");
  }
}

TEST(FileUtil, WriteRefusesShortOrMissingPath) {
  ScratchDir dir;
  // A path of one or two characters has to be relative, so the test moves into the scratch
  // directory. This changes the whole process, which is why the last line moves out again.
  std::filesystem::current_path(dir.path());
  EXPECT_FALSE(writeFileFromData("a", "x", 1));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
  EXPECT_FALSE(writeFileFromData(nullptr, "x", 1));
  EXPECT_FALSE(writeFileFromData(dir.file("b").c_str(), nullptr, 1));
  // Missing parent directories are not made on the way; the write just fails.
  EXPECT_FALSE(writeFileFromData(dir.file("no/such/dir").c_str(), "x", 1));
  EXPECT_TRUE(writeFileFromData("ab", "x", 1));
  EXPECT_EQ(ScratchDir::read(dir.file("ab")), "x");
  std::filesystem::current_path("/");
}

TEST(TmGetCurms, MonotonicMilliseconds) {
  double first = tmGetCurms();
  // Two million nanoseconds are the 2 ms expected below. The sleep may last longer, so only the
  // lower bound is checked.
  timespec pause{0, 2000000};
  nanosleep(&pause, nullptr);
  double second = tmGetCurms();
  EXPECT_GT(first, 0);
  EXPECT_GE(second - first, 2.0);
}

} // namespace
