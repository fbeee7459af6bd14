/*
 * Pins down the lenient parsing of hex numbers, integers and colours, the packing of colour
 * channels into one 32-bit value, and the string hash. The parsers report bad input through their
 * return value, so the tables mix good text with text that gives 0 or a partly read number.
 */
#include "JMColor.h"
#include "JMHash.h"
#include "JMNumberParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zelo;

struct HexCase {
  const char* text;
  uint32_t value;
};

// Spaces are skipped even between digits, while a character that is no hex digit or a ninth digit
// makes the whole result 0. A caller cannot tell such a failure from the text "0".
TEST(NumberParse, HexToUInt) {
  const HexCase cases[] = {
      {"1f", 31},         {" 1 f", 31},        {"1g", 0},         {"", 0},
      {"123456789", 0},   {"FFFFFFFF", 4294967295u}, {"ffffffff", 4294967295u},
      {"  ab  ", 0xab},   {"-1", 0},           {"0", 0},          {"DeadBeef", 0xdeadbeef},
  };
  for (const HexCase& c : cases) EXPECT_EQ(hexToUInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(hexToUInt(nullptr), 0u);
}

// A leading zero does not mean octal. "#" and a lower-case "0x" select hex, but "0X10" is read as
// decimal and stops at the X, giving 0.
TEST(NumberParse, ParseIntAuto) {
  const struct {
    const char* text;
    long value;
  } cases[] = {
      {"010", 10}, {"#ff", 255}, {"0x10", 16}, {"0X10", 0}, {"  -12abc", -12},
      {"abc", 0},  {"#", 0},     {"", 0},      {"+7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIntAuto(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(parseIntAuto(nullptr), 0);
}

// The digits after "#" are one hex number, and fewer than eight of them get FF as alpha. Short
// forms are not widened: "#f80" is 0x000F80 plus alpha, not ff8800.
TEST(NumberParse, ParseColorString) {
  const HexCase cases[] = {
      {"#ff8000", 0xFFFF8000u},  {"#80ff8000", 0x80ff8000u}, {"#f80", 0xFF000F80u},
      {"ff0000", 0},             {"color:#00ff00;", 0xFF00FF00u}, {"#", 0xFF000000u},
      {"#0000000", 0xFF000000u}, {"#00000000", 0},            {"#zz", 0xFF000000u},
  };
  for (const HexCase& c : cases) EXPECT_EQ(parseColorString(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(parseColorString(nullptr), 0u);
}

TEST(JMColor, SetRGBAAddsTruncatedChannels) {
  JMColor color;
  color.setRGBA(1, 0.5f, 0, 1);
  // 0.5 * 255 is 127.5, cut to 0x7F.
  EXPECT_EQ(color.packed, 0xFFFF7F00u);
  EXPECT_FLOAT_EQ(color.g, 0.5f);
  color.setRGBA(0, 0, 2, 0); // 510 spills into green
  EXPECT_EQ(color.packed, 0x000001FEu);
  color.setRGBA(0, 0, -1, 0);
  // The channels are summed without clamping, so -255 borrows from those above and wraps to
  // 0xFFFFFF01.
  EXPECT_EQ(color.packed, static_cast<uint32_t>(-255));
}

TEST(JMColor, SetPackedSplitsChannels) {
  JMColor color;
  color.setPacked(0x80FF0033u);
  EXPECT_FLOAT_EQ(color.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(color.r, 1.0f);
  EXPECT_FLOAT_EQ(color.g, 0.0f);
  EXPECT_FLOAT_EQ(color.b, 0x33 / 255.0f);
}

TEST(Hash131, KnownValues) {
  EXPECT_EQ(hash131("a", 1), 97);
  // 'a' is 97 and 'b' is 98: 97 * 131 + 98 = 12805.
  EXPECT_EQ(hash131("ab", 2), 12805);
  EXPECT_EQ(hash131("ab", 0), 0);
  EXPECT_EQ(hash131("ab", -1), 0);
  // Bytes count as unsigned and bit 31 is cleared.
  EXPECT_EQ(hash131("\xff", 1), 255);
  std::string name = "JSXMLHttpRequestWithALongName";
  int32_t h = hash131(name.data(), static_cast<int>(name.size()));
  EXPECT_GE(h, 0);
  // Unsigned, so that overflow wraps modulo 2^32 as the expected hash needs.
  uint32_t expect = 0;
  for (unsigned char c : name) expect = expect * 131 + c;
  EXPECT_EQ(h, static_cast<int32_t>(expect & 0x7FFFFFFF));
}

} // namespace
