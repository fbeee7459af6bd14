/*
 * Checks URL encoding and decoding, the hex digit helper and the extension lookup, including how
 * lenient they are with odd input. Where a bad escape or digit should be reported, a LogCapture
 * shows the logged line.
 */
#include "JMUrlCoding.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelo;
using zelo::test::LogCapture;

struct TextCase {
  const char* in;
  const char* out;
};

// "%" passes through unchanged, so text already escaped is not escaped twice; a space becomes "+"
// and a real "+" becomes %2B.
TEST(UrlEncode, Cases) {
  const TextCase cases[] = {
      {"a b/c", "a+b%2Fc"},      {"%41", "%41"},         {"AZaz09%&-.:=_~|", "AZaz09%&-.:=_~|"},
      {"?#+", "%3F%23%2B"},      {"\xE7\x9B\x91", "%E7%9B%91"}, {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << c.in;
  EXPECT_EQ(urlEncode(nullptr), "");
  EXPECT_EQ(urlEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlDecode, Cases) {
  LogCapture capture(3);
  const TextCase cases[] = {
      {"a+b%2Fc", "a b/c"}, {"%e7%9B%91", "\xE7\x9B\x91"}, {"plain", "plain"}, {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(urlDecode(c.in), c.out) << c.in;
  EXPECT_TRUE(capture.lines().empty());
}

TEST(UrlDecode, ShortEscapeIsDroppedAndLogged) {
  LogCapture capture(4);
  // %41 gives "A"; the second "%" has one digit left, so only the sign is dropped and "4" stays.
  EXPECT_EQ(urlDecode("%41%4"), "A4");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "UrlDecode length error:%41%4");
  EXPECT_EQ(capture.alerts().size(), 1u);
  EXPECT_EQ(urlDecode("%"), "");
}

TEST(FromHex, DigitsLettersAndError) {
  LogCapture capture(3);
  EXPECT_EQ(_FromHex('7'), 7);
  EXPECT_EQ(_FromHex('A'), 10);
  EXPECT_EQ(_FromHex('a'), 10);
  // Letters count on past F, up to 10 + 25 = 35 for Z, without an error.
  EXPECT_EQ(_FromHex('Z'), 35);
  EXPECT_EQ(_FromHex('z'), 35);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(_FromHex('!'), 0);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "_FromHex error:33");
  // 'g' is 16 by the letter rule, so "%gg" decodes to 16 * 16 + 16 = 0x110 -> 0x10.
  EXPECT_EQ(urlDecode("%gg"), "\x10");
}

// The last dot before any "?" counts, even in a folder name, but not as the first character.
TEST(GetUrlExtension, Cases) {
  const TextCase cases[] = {
      {"file", ""},          {"x.TXT", ".txt"},     {"a/B.PNG?v=1", ".png"},
      {"a.b/c", ".b/c"},     {".hidden", ""},       {"a.js?x", ".js"},
      {"http://h/a.json", ".json"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(getUrlExtension(c.in), c.out) << c.in;
  EXPECT_EQ(getUrlExtension(nullptr), "");
  // The longest extension returned is 63 characters with its dot; one more gives an empty string.
  EXPECT_EQ(getUrlExtension("a." + std::string(62, 'x')), "." + std::string(62, 'x'));
  EXPECT_EQ(getUrlExtension("a." + std::string(63, 'x')), "");
}

} // namespace
