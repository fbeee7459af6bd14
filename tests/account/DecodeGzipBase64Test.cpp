/*
 * Checks the codec between JSON and the body of the encoded channel. The JSON text becomes Base64,
 * each character becomes a decimal number with a table byte added, the numbers are joined by "_"
 * between "x" and "y", and the result is gzipped. Round trips run against the fake server's
 * serverEncode and serverDecode, while other tests build or take apart the number text by hand.
 * The gzip helper and the check of the table are tested as well.
 */
#include "DecodeGzipBase64.h"
#include "FakeAccountServer.h"
#include "qzvGzipUtillity.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::FakeAccountServer;
using test::kTestTable;

// A body that fails to inflate gives the same empty string as one holding nothing, so callers
// should compare with text that is not empty.
std::string inflate(const std::string& body) { return qzvGzipUtillity::uncompressZippedData(body).value_or(""); }

// Never pass an empty text: gzipData returns nothing for it, and value() would throw.
std::string wire(const std::string& text) { return qzvGzipUtillity::gzipData(text).value(); }

TEST(DecodeGzipBase64, RequestsOfEverySizeReachTheServerIntact) {
  FakeAccountServer server;
  ASSERT_GT(server.port(), 0);
  DecodeGzipBase64 codec(kTestTable);
  std::string longText(500, 'q');
  const JMJson cases[] = {
      JMJson::object(),
      JMJson{{"z", "user"}, {"b", "pw"}},                      // short: one Base64 line
      JMJson{{"z", longText}, {"c", "3"}, {"n", "名字 ✓"}},     // many lines joined by CR LF
      JMJson::array({1, 2.5, "three", nullptr, true}),
  };
  for (const JMJson& value : cases) {
    std::optional<std::string> body = codec.codingJSON(value);
    ASSERT_TRUE(body) << value.dump();
    EXPECT_EQ(server.serverDecode(*body), value) << value.dump();
  }
}

TEST(DecodeGzipBase64, RepliesOfTheServerDecode) {
  FakeAccountServer server;
  ASSERT_GT(server.port(), 0);
  DecodeGzipBase64 codec(kTestTable);
  const JMJson cases[] = {
      JMJson{{"z", 1}, {"x", "登录成功"}, {"sid", "abc"}},
      JMJson{{"data", JMJson::array({JMJson{{"z", 2}, {"d", std::string(300, 'w')}}})}},
  };
  for (const JMJson& value : cases) EXPECT_EQ(codec.decodingJSON(server.serverEncode(value)), value) << value.dump();
}

TEST(DecodeGzipBase64, TheTableRepeatsEverySixtyFourPositions) {
  DecodeGzipBase64 codec(kTestTable);
  // 48 bytes of JSON make exactly 64 Base64 characters; this has 49, so
  // a second line follows "\r\n" at positions 64 and 65.
  std::string text = inflate(codec.codingJSON(JMJson{{"k", std::string(41, 'A')}}).value());
  ASSERT_EQ(text.front(), 'x');
  ASSERT_EQ(text.back(), 'y');
  std::vector<std::string> numbers;
  size_t start = 1;
  while (start < text.size() - 1) {
    size_t end = text.find('_', start);
    // The last number has no "_" after it, so it ends where the closing "y" stands.
    if (end == std::string::npos) end = text.size() - 1;
    numbers.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The 49 bytes give 64 characters, two for the line break and four for the last byte, 70 numbers
  // in all.
  ASSERT_GE(numbers.size(), 68u);
  EXPECT_EQ(numbers[0], std::to_string('e' + kTestTable[0])); // "eyJr..." starts the Base64 of {"k"
  // Position 64 uses table entry 0 again and position 65 uses entry 1, so line breaks take up
  // table positions like any other character.
  EXPECT_EQ(numbers[64], std::to_string('\r' + kTestTable[0]));
  EXPECT_EQ(numbers[65], std::to_string('\n' + kTestTable[1]));
}

TEST(DecodeGzipBase64, BadRepliesDecodeToNothing) {
  DecodeGzipBase64 codec(kTestTable);
  std::string goodNumbers;
  const std::string base64 = "eyJ6IjoxfQ=="; // {"z":1}
  for (size_t i = 0; i < base64.size(); ++i) {
    if (i > 0) goodNumbers += "_";
    goodNumbers += std::to_string(base64[i] + kTestTable[i]);
  }
  // Proves that the undamaged text decodes, so the failures below come from what each case
  // changes.
  ASSERT_EQ(codec.decodingJSON(wire("x" + goodNumbers + "y")), JMJson({{"z", 1}}));
  // The non-number case swaps the second number for "q". The line break is the thirteenth number,
  // hence table entry 12. The "not JSON" case spells "AAAA", valid Base64 for three zero bytes.
  const std::pair<const char*, std::string> cases[] = {
      {"empty inflated text", ""},
      {"one character", "x"},
      {"a piece that is no number", "x" + goodNumbers.substr(0, goodNumbers.find('_')) + "_q" +
                                        goodNumbers.substr(goodNumbers.find('_', goodNumbers.find('_') + 1)) + "y"},
      {"Base64 with a line break", "x" + goodNumbers + "_" + std::to_string('\n' + kTestTable[12]) + "y"},
      {"not JSON inside", "x" + std::to_string('A' + kTestTable[0]) + "_" + std::to_string('A' + kTestTable[1]) +
                              "_" + std::to_string('A' + kTestTable[2]) + "_" + std::to_string('A' + kTestTable[3]) + "y"},
      {"huge numbers", "x99999999999999999999999_-99999999999999999999y"},
  };
  for (const auto& [name, text] : cases) {
    // wire() cannot take an empty text, so that case passes an empty body directly.
    std::string body = text.empty() ? std::string() : wire(text);
    EXPECT_FALSE(codec.decodingJSON(body)) << name;
  }
  EXPECT_FALSE(codec.decodingJSON("not gzip at all"));
  // A gzip header alone takes ten bytes, so at most two bytes of compressed data remain.
  EXPECT_FALSE(codec.decodingJSON(wire("x" + goodNumbers + "y").substr(0, 12))) << "a truncated stream";
}

TEST(DecodeGzipBase64, GzipOfNothingIsNothingAndInflatingNothingIsEmpty) {
  EXPECT_FALSE(qzvGzipUtillity::gzipData(""));
  EXPECT_EQ(qzvGzipUtillity::uncompressZippedData(""), std::string());
  std::string big(200000, 'z');
  EXPECT_EQ(inflate(wire(big)), big) << "the output buffer grows as inflating needs";
}

TEST(DecodeGzipBase64, PlainGzipJsonAndTheTableCheck) {
  EXPECT_EQ(DecodeGzipBase64::qzv_decodingJSON(wire("{\"a\":[1]}")), JMJson({{"a", {1}}}));
  // "12" is valid JSON but neither an object nor an array, and it is turned down.
  EXPECT_FALSE(DecodeGzipBase64::qzv_decodingJSON(wire("12")));
  DecodeGzipBase64 shortTable("abc");
  EXPECT_FALSE(shortTable.valid());
  EXPECT_FALSE(shortTable.codingJSON(JMJson::object()));
  // Two positions with the same byte make a table invalid, even at the right length.
  std::string repeated(kTestTable);
  repeated[5] = repeated[6];
  EXPECT_FALSE(DecodeGzipBase64(repeated).valid());
}

} // namespace
} // namespace zelo
