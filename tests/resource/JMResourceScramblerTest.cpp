/*
 * Checks how scrambled resources are unwrapped in place and how the header of compressed data is
 * recognised. A scrambled resource is a fixed header followed by a body XORed with a key made from
 * the host name. The key and the constant behind it are shared by the whole process, so each test
 * sets the key it needs, and one that changes the constant puts it back. The compressed header is
 * only examined: the check reports a size and an offset.
 */
#include "JMResourceScrambler.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zelo;
using zelo::test::LogCapture;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes readData(const char* name) {
  std::ifstream in(std::string(MORIX_TEST_DATA_DIR) + "/resource/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Works on a copy. On success the body has been moved to the front of the buffer, so the leftover
// bytes at the end, as many as the header is long, are cut off. A buffer that was not recognised
// comes back as it was.
Bytes unwrapped(Bytes bytes) {
  if (unscrambleBuffer(bytes.data(), static_cast<int64_t>(bytes.size())))
    bytes.resize(bytes.size() - kScrambleHeaderLength);
  return bytes;
}

Bytes headerThen(const Bytes& body) {
  std::string text = std::string(kScrambleHeader) + std::string(body.begin(), body.end());
  return Bytes(text.begin(), text.end());
}

// The block runs in a child process, since other tests set a key in this one. Only the exit code
// comes back: 0 if the call refused, left the bytes alone and logged exactly one line.
TEST(ResourceScrambler, BeforeAnyKeyBytesStayAndWarn) {
  // A fresh process: no page has set a key yet.
  EXPECT_EXIT(
      {
        LogCapture capture;
        Bytes scrambled = readData("scrambled-127.0.0.1.bin");
        Bytes copy = scrambled;
        int result = unscrambleBuffer(copy.data(), static_cast<int64_t>(copy.size()));
        bool ok = result == 0 && copy == scrambled && capture.lines().size() == 1 &&
                  capture.contains("unscrambleBuffer");
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ResourceScrambler, FixtureUnwrapsForItsHostOnly) {
  Bytes scrambled = readData("scrambled-127.0.0.1.bin");
  Bytes plain = readData("scrambled-plain.bin");
  ASSERT_EQ(scrambled.size(), plain.size() + 10);
  setResourceKey("127.0.0.1");
  EXPECT_EQ(unwrapped(scrambled), plain);
  // The header does not name a host, so another host's key still unwraps the data to the right
  // length, but the content is wrong.
  setResourceKey("127.0.0.2");
  Bytes other = unwrapped(scrambled);
  EXPECT_EQ(other.size(), plain.size());
  EXPECT_NE(other, plain);
}

TEST(ResourceScrambler, KeyPositionsAndWrap) {
  std::string key = setResourceKey("example.org");
  ASSERT_EQ(key.size(), 32u);
  // XOR with zero bytes leaves the key itself readable. It starts at the first byte after the
  // header and repeats after 32, so byte 39 holds key[7].
  Bytes bytes = unwrapped(headerThen(Bytes(40, 0)));
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(bytes[10], static_cast<unsigned char>(key[10]));
  EXPECT_EQ(bytes[32], static_cast<unsigned char>(key[0]));
  EXPECT_EQ(bytes[39], static_cast<unsigned char>(key[7]));
}

TEST(ResourceScrambler, OnlyTheExactHeaderIsRecognised) {
  setResourceKey("h");
  Bytes onlyHeader = headerThen({});
  // A header without a body is still recognised, leaving zero bytes of content.
  EXPECT_EQ(unscrambleBuffer(onlyHeader.data(), 10), 1);
  struct Case {
    const char* text;
  } cases[] = {{"!#$MBTZXQ"}, {"!#$mbtzxqu body"}, {"!#$MBTZXQ_ body"}, {"plain text"}};
  // The texts are one byte short of the header, in the wrong case, different in the tenth
  // character, and without any header. None may be changed, not even in part.
  for (const auto& c : cases) {
    Bytes bytes(c.text, c.text + std::strlen(c.text));
    Bytes copy = bytes;
    EXPECT_EQ(unscrambleBuffer(copy.data(), static_cast<int64_t>(copy.size())), 0) << c.text;
    EXPECT_EQ(copy, bytes) << c.text;
  }
  EXPECT_EQ(unscrambleBuffer(nullptr, 20), 0);
}

TEST(ResourceScrambler, KeyConstantIsASetting) {
  LogCapture capture;
  std::string defaultKey = setResourceKey("127.0.0.1");
  // A refused constant leaves the earlier one in force, so the same host still gets the same key.
  EXPECT_FALSE(setResourceKeyConstant("too short"));
  EXPECT_EQ(setResourceKey("127.0.0.1"), defaultKey);
  ASSERT_TRUE(setResourceKeyConstant("0123456789abcdef"));
  std::string otherKey = setResourceKey("127.0.0.1");
  EXPECT_NE(otherKey, defaultKey);
  // The constant outlives this test, and without this line later tests would derive other keys.
  ASSERT_TRUE(setResourceKeyConstant(kDefaultResourceKeyConstant));
  EXPECT_EQ(setResourceKey("127.0.0.1"), defaultKey);
  // Neither the derived key nor the constant may show up in a log line.
  for (const auto& line : capture.lines()) {
    EXPECT_EQ(line.find(defaultKey), std::string::npos);
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos);
  }
}

// Builds the marker in 20 bytes, the size in the next four, in the machine's byte order, and
// filler up to length.
Bytes compressedHeader(size_t length, int32_t size) {
  Bytes bytes(kCompressedMarker, kCompressedMarker + 20);
  bytes.resize(24);
  std::memcpy(bytes.data() + 20, &size, 4);
  bytes.resize(length, 0x78);
  return bytes;
}

TEST(CompressedMarker, FoundAt24BytesNotAt23) {
  int offset = -1;
  Bytes bytes = compressedHeader(24, 1234);
  EXPECT_EQ(checkCompressedHeader(bytes.data(), 24, &offset), 1234);
  EXPECT_EQ(offset, 24);
  // Reset so that the next refusal can be seen to leave the offset alone.
  offset = -1;
  EXPECT_EQ(checkCompressedHeader(bytes.data(), 23, &offset), 0);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(checkCompressedHeader(nullptr, 100, &offset), 0);
  Bytes wrong = compressedHeader(40, 5);
  wrong[0] = 'b';
  EXPECT_EQ(checkCompressedHeader(wrong.data(), 40, &offset), 0);
}

TEST(CompressedMarker, ImpossibleSizeIsRefused) {
  LogCapture capture;
  int offset = -1;
  // The size comes from the data itself, so a negative one and one of nearly 2 GiB for 30 bytes
  // are both refused before anyone allocates by it.
  Bytes negative = compressedHeader(30, -5);
  EXPECT_EQ(checkCompressedHeader(negative.data(), 30, &offset), 0);
  Bytes huge = compressedHeader(30, 0x7FFFFFFF);
  EXPECT_EQ(checkCompressedHeader(huge.data(), 30, &offset), 0);
  EXPECT_TRUE(capture.contains("checkCompressedHeader"));
}

} // namespace
