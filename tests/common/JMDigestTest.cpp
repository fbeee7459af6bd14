#include "JMBase64.h"
#include "JMMd5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelo;

std::string encode(const std::string& bytes) {
  std::vector<char> out(base64EncodedSize(bytes.size()));
  size_t n = base64Encode(out.data(), bytes.data(), bytes.size());
  EXPECT_EQ(out[n], '\0');
  return std::string(out.data(), n);
}

// Decoded bytes, or "<null>" when decoding fails.
std::string decode(const std::string& text, size_t limit) {
  size_t length = 12345;
  auto block = base64Decode(text.c_str(), limit, &length);
  if (!block) return "<null>";
  EXPECT_EQ(block[length], 0);
  return std::string(reinterpret_cast<char*>(block.get()), length);
}

std::string decode(const std::string& text) { return decode(text, text.size()); }

TEST(Base64, EncodePadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"a", "YQ=="},         {"ab", "YWI="},        {"abc", "YWJj"},
      {"abcd", "YWJjZA=="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(encode(bytes), text) << bytes;
}

TEST(Base64, DecodeRules) {
  const std::pair<std::string, std::string> cases[] = {
      {"QQ==", "A"},
      {"QQ\n=\n=", "A"},           // line ends before each '='
      {"Q=Q=", "<null>"},          // a single sextet, '=', then not '='
      {"Q==", "<null>"},           // the second '=' is followed by the end
      {"YW Jj\r\n", "abc"},        // blanks skipped
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\nYmFy", "foobar"},
      {"YWI=", "ab"},
      {"YWI", "ab"},               // no padding
      {"", ""},
      {"!!!!", ""},
      {"  Zm9v", "foo"},           // a blank before plain text
      {"Zm9vYmFy\n", "foobar"},
      {"QQ==QQ==", "A\x04\x10"}, // padding inside groups is skipped
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(decode(text), bytes) << text;
}

TEST(Base64, DecodeLimit) {
  EXPECT_EQ(decode("Zm9vYmFy", 4), "foo");
  EXPECT_EQ(decode("Zm9vYmFy", 100), "foobar"); // stops at the zero byte
  // A single sextet at the limit with '=' as the first byte past it fails.
  EXPECT_EQ(decode("Q=x", 1), "<null>");
  EXPECT_EQ(decode("Qx=", 1), "");
  EXPECT_EQ(base64Decode(nullptr, 4, nullptr), nullptr);
}

TEST(Base64, RoundTripEveryLength) {
  std::string bytes;
  for (int n = 0; n < 200; ++n) {
    EXPECT_EQ(decode(encode(bytes)), bytes) << n;
    bytes += static_cast<char>(n * 37 + 11);
  }
}

TEST(Md5, KnownDigests) {
  // RFC 1321's test suite plus lengths around the padding boundary.
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& [bytes, hex] : cases) {
    unsigned char digest[16];
    md5Digest(digest, bytes.data(), bytes.size());
    EXPECT_EQ(md5ToHex(digest), hex) << bytes.size();
  }
}

} // namespace
