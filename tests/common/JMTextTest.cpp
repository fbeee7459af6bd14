/*
 * Tests the text helpers that work on raw buffers, the UTF-8 decoding and splitting built for
 * possibly broken input, and the row flip for images. Several helpers write into the text they are
 * given, so the tests pass them writable arrays or copies. The UTF-8 cases fix how many bytes are
 * used, what replaces a cut sequence and where a conversion or split stops.
 */
#include "JMImageRows.h"
#include "JMTextUtil.h"
#include "JMUtf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zelo;

// Takes text by value because splitInPlace writes into it. The parts point into that copy, so they
// are turned into strings before it goes away.
std::vector<std::string> split(std::string text, char separator) {
  std::vector<char*> parts;
  splitInPlace(parts, text.data(), separator);
  return std::vector<std::string>(parts.begin(), parts.end());
}

using Strings = std::vector<std::string>;

// A separator at the end adds no empty part, though one at the start or in the middle does. Empty
// text still gives one empty part.
TEST(SplitInPlace, Cases) {
  EXPECT_EQ(split("a..b", '.'), (Strings{"a", "", "b"}));
  EXPECT_EQ(split("a.", '.'), (Strings{"a"}));
  EXPECT_EQ(split(".a", '.'), (Strings{"", "a"}));
  EXPECT_EQ(split("", '.'), (Strings{""}));
  EXPECT_EQ(split("abc", '.'), (Strings{"abc"}));
  EXPECT_EQ(split("x,y,z", ','), (Strings{"x", "y", "z"}));
  // The entry put in beforehand shows that the list is cleared even when the text is null.
  std::vector<char*> parts{nullptr};
  splitInPlace(parts, nullptr, '.');
  EXPECT_TRUE(parts.empty());
}

// The dot before the returned segment is overwritten with a terminator, which is why image then
// reads "image". A trailing dot is passed over, so "a.b." gives "b". Without a dot the whole text
// comes back.
TEST(LastDotSegment, ChangesTextAndReturnsLast) {
  char image[] = "image.PNG";
  EXPECT_STREQ(lastDotSegment(image), "PNG");
  EXPECT_STREQ(image, "image");
  char trailing[] = "a.b.";
  EXPECT_STREQ(lastDotSegment(trailing), "b");
  char plain[] = "plain";
  EXPECT_EQ(lastDotSegment(plain), plain);
  EXPECT_EQ(lastDotSegment(nullptr), nullptr);
}

TEST(LowerCase, AsciiOnlyAndLibrary) {
  char ascii[] = "AbC-\xC3\x89Z";
  // The two bytes above 0x7F are a capital letter in UTF-8 and must stay as they are.
  toLowerAsciiInPlace(ascii);
  EXPECT_STREQ(ascii, "abc-\xC3\x89z");
  char lib[] = "HeLLo";
  EXPECT_EQ(toLowerInPlace(lib), lib);
  EXPECT_STREQ(lib, "hello");
}

struct DecodeCase {
  const char* bytes;
  int used;
  uint32_t codePoint;
};

TEST(Utf8DecodeChar, LengthsAndValues) {
  // The first byte alone sets the length. For C3 41 the low bits are joined unchecked: 3 << 6 is
  // 0xC0, plus 0x41 & 0x3F, which is 1, makes 0xC1.
  const DecodeCase cases[] = {
      {"A", 1, 'A'},
      {"\x80", 1, 0x80},                  // stray continuation byte is itself
      {"\xC3\xA9", 2, 0xE9},              // é
      {"\xE7\x9B\x91", 3, 0x76D1},        // 监
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xC3\x41", 2, 0xC1},              // following bytes are not checked
      {"\xF8\x88\x80\x80\x80", 5, 0x200000},
      {"\xFC\x84\x80\x80\x80\x80", 6, 0x4000000},
      // Cut off by the terminating zero: never read past it.
      {"\xE7\x9B", 2, kUtf8Replacement},
      {"\xFC", 1, kUtf8Replacement},
  };
  for (const DecodeCase& c : cases) {
    uint32_t codePoint = 0;
    EXPECT_EQ(utf8DecodeChar(c.bytes, &codePoint), c.used) << c.bytes;
    EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
  }
  uint32_t codePoint;
  EXPECT_EQ(utf8DecodeChar(nullptr, &codePoint), 0);
  EXPECT_EQ(utf8DecodeChar("a", nullptr), 0);
}

TEST(Utf8DecodeChar, BoundedByLengthWithoutTerminator) {
  // Exactly the declared bytes on the heap, so ASan catches any over-read.
  std::vector<char> bytes{'\xF0', '\x9F'};
  uint32_t codePoint = 0;
  // F0 asks for four bytes and only two remain, so both are used up and the replacement is
  // returned.
  EXPECT_EQ(utf8DecodeChar(bytes.data(), bytes.size(), &codePoint), 2);
  EXPECT_EQ(codePoint, kUtf8Replacement);
  EXPECT_EQ(utf8DecodeChar(bytes.data(), 0, &codePoint), 0);
}

TEST(Utf8ToUtf16, StopsAtCountWithTerminator) {
  uint16_t out[8];
  // Filled with a non-zero pattern, so the zero found at out[2] must have been written by the
  // call.
  memset(out, 0xEE, sizeof out);
  // The limit leaves out the terminator, so the buffer needs one more slot. Stopped by the limit,
  // the call returns one past it, 3 for a limit of 2; when the text ends first it returns the
  // units written.
  EXPECT_EQ(utf8ToUtf16("abc", out, 2), 3);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], 'b');
  EXPECT_EQ(out[2], 0);

  EXPECT_EQ(utf8ToUtf16("a\xE7\x9B\x91\xF0\x9F\x98\x80", out, 7), 3);
  EXPECT_EQ(out[1], 0x76D1);
  EXPECT_EQ(out[2], 0xF600); // cut to 16 bits, no surrogates
  EXPECT_EQ(out[3], 0);

  EXPECT_EQ(utf8ToUtf16("", out, 7), 0);
  EXPECT_EQ(utf8ToUtf16(nullptr, out, 7), 0);
  EXPECT_EQ(utf8ToUtf16("ab\xE7", out, 7), 3); // cut-off tail
  EXPECT_EQ(out[2], kUtf8Replacement);
}

// Splitting ends at the first byte that cannot start or complete a character. What came before is
// kept and the rest is dropped, even if later bytes are fine, as in "a\x80z".
TEST(SplitUtf8Chars, Cases) {
  const struct {
    std::string text;
    Strings chars;
  } cases[] = {
      {"ab", {"a", "b"}},
      {"a\xC3\xA9", {"a", "\xC3\xA9"}},
      {"a\xC3", {"a"}},               // last byte a two-byte lead: stop before it
      {"a\x80z", {"a"}},              // continuation where a character starts
      {"\xE7\x9B\x91\xE7\x9B", {"\xE7\x9B\x91"}},
      {"\xC3\x41z", {}},              // lead without its continuation byte
      {"\xF0\x41\x42\x43!", {"\xF0\x41\x42\x43", "!"}}, // four bytes unchecked
      {"\xF0\x41", {}},               // would run past the length
  };
  for (const auto& c : cases) {
    // The old entry shows that the output list is replaced, not added to.
    Strings out{"stale"};
    splitUtf8Chars(c.text.data(), static_cast<int>(c.text.size()), out);
    EXPECT_EQ(out, c.chars) << c.text;
  }
}

TEST(FlipRowsVertically, OddAndEvenRowsAndTail) {
  // 3 rows of 6 bytes: a 4-byte word and a 2-byte tail each.
  unsigned char pixels[] = {1, 1, 1, 1, 1, 9, 2, 2, 2, 2, 2, 8, 3, 3, 3, 3, 3, 7};
  flipRowsVertically(pixels, 6, 3);
  const unsigned char expect[] = {3, 3, 3, 3, 3, 7, 2, 2, 2, 2, 2, 8, 1, 1, 1, 1, 1, 9};
  EXPECT_EQ(memcmp(pixels, expect, sizeof expect), 0);
  flipRowsVertically(nullptr, 6, 3);
  // One-byte rows have no full word, so only the tail is swapped.
  unsigned char two[] = {1, 2};
  flipRowsVertically(two, 1, 2);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(two[1], 1);
}

} // namespace
