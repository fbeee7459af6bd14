/*
 * Checks the text helpers for URLs, credentials and cookie paths against tables of inputs and
 * expected outputs, then takes a CurlBody by hand through growing, refusing and handing over its
 * bytes. No server or thread is involved, and a failing table row prints its input.
 */
#include "CurlBody.h"
#include "JMDownloadText.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// The same character is treated differently on each side of the question mark: a quote stays in
// the path but becomes %27 in the query, while | and ^ are escaped in the path and kept in the
// query. Existing escapes such as %41 are not escaped again.
TEST(DownloadTextTest, EncodeUriKeepsEscapesAndQuotesByPosition) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://h/a b?x='1'|^", "http://h/a%20b?x=%271%27|^"},
      {"http://h/it's", "http://h/it's"},
      {"http://h/a|b^c", "http://h/a%7Cb%5Ec"},
      {"http://h/%41?q=%20", "http://h/%41?q=%20"},
      {"http://h/\xC3\xA9", "http://h/%C3%A9"},
      {"http://h/a\"b<c>{d}#e", "http://h/a%22b%3Cc%3E%7Bd%7D%23e"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(encodeUri(c.in), c.out) << c.in;
  EXPECT_EQ(encodeUri(nullptr), "");
}

// An @ counts only in front of the host; one in the path or query stays as it is.
TEST(DownloadTextTest, CredentialsAreMaskedInUrlsAndProxies) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://user:pw@h:8080/a?b=c@d", "http://***@h:8080/a?b=c@d"},
      {"https://h/a@b", "https://h/a@b"},
      {"user:pw@proxy:3128", "***@proxy:3128"},
      {"socks5://u@proxy", "socks5://***@proxy"},
      {"proxy:3128", "proxy:3128"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(maskCredentials(c.in), c.out) << c.in;
}

// Slashes, backslashes and spaces are dropped and a port colon becomes a dot. Without separators,
// the dots left from "../" cannot climb out of the folder.
TEST(DownloadTextTest, CookieFileNamesStayInTheStorageFolder) {
  struct Case {
    const char* host;
    const char* out;
  } cases[] = {
      {"game.example.com", "/s/game.example.com_curlcookie.txt"},
      {"game.example.com:8080", "/s/game.example.com.8080_curlcookie.txt"},
      {":8080", "/s/8080_curlcookie.txt"},
      {"../../etc/x", "/s/....etcx_curlcookie.txt"},
      {"a/b\\c d", "/s/abcd_curlcookie.txt"},
      {"", "/s/_curlcookie.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(cookieFilePathForHost("/s/", c.host), c.out) << c.host;
}

TEST(CurlBodyTest, GrowsByDoublingAndRefusesWhatABufferCannotHold) {
  CurlBody body;
  std::string piece(20000, 'x');
  ASSERT_TRUE(body.append(piece.data(), piece.size()));
  ASSERT_TRUE(body.append(piece.data(), piece.size()));
  EXPECT_EQ(body.length(), 40000);
  // Refused before anything is copied or allocated.
  EXPECT_FALSE(body.append(piece.data(), static_cast<size_t>(JMBuffer::kMaxLength)));
  EXPECT_EQ(body.length(), 40000);
  JMBuffer out;
  body.handOver(out);
  EXPECT_EQ(out.length(), 40000);
  EXPECT_TRUE(out.owns());
  // Handing over empties the body, so a second call yields an empty buffer that owns nothing.
  EXPECT_EQ(body.length(), 0);
  JMBuffer empty;
  body.handOver(empty);
  EXPECT_EQ(empty.length(), 0);
  EXPECT_FALSE(empty.owns());
}

} // namespace
} // namespace zelo
