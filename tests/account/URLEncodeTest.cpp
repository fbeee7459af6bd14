/*
 * Checks the text helpers: validators, hashing and escaping, order numbers, the signed query for
 * web pages, text measurement and descriptions. Most are pure functions compared with fixed
 * results. Values that depend on the clock are checked by their shape, and the signature is
 * recomputed from the time found in the query. Font-dependent heights are compared with the height
 * of one line.
 */
#include "DeveicePlatform.h"
#include "ScratchDir.h"
#include "ShareVale.h"
#include "URLEncode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace zelo {
namespace {

bool allDigits(const std::string& text) {
  // The empty check is needed because all_of is true for an empty range. Taking unsigned char
  // keeps bytes above 127 from reaching isdigit as negative values, which is undefined.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

TEST(URLEncode, WholeTextValidators) {
  struct Case {
    bool (*check)(const std::string&);
    const char* text;
    bool expected;
  };
  // A validator has to match the whole text, so a trailing blank or word makes it fail. isWeakPswd
  // is true for "abc123", but false for letters alone, for 2 characters and for 21. isNumber looks
  // at the characters and not the value: "1.2.3" passes and "-1" does not.
  const Case cases[] = {
      {URLEncode::isWeakPswd, "abcdef", false},
      {URLEncode::isWeakPswd, "abc123", true},
      {URLEncode::isWeakPswd, "a1", false},
      {URLEncode::isWeakPswd, "abcdefghij1234567890x", false},
      {URLEncode::isTelephone, "13912345678", true},
      {URLEncode::isTelephone, "1391234567", false},
      {URLEncode::isTelephone, "13912345678 ", false},
      {URLEncode::isTelephone, "01012345678", true},
      {URLEncode::isTelephone, "14012345678", false},
      {URLEncode::isEmail, "Player.One@Example.COM", true},
      {URLEncode::isEmail, "a@b", false},
      {URLEncode::isEmail, "\"quoted\"@[10.0.0.1]", true},
      {URLEncode::isEmail, "\"quoted name\"@x.cn", false},
      {URLEncode::isEmail, "x@example.com trailing", false},
      {URLEncode::isURL, "https://a.b/c?d=e", true},
      {URLEncode::isURL, "ab_c://x", true},
      {URLEncode::isURL, "http://a b", false},
      {URLEncode::isURL, "no-scheme", false},
      {URLEncode::isNumber, "1.2.3", true},
      {URLEncode::isNumber, "-1", false},
      {URLEncode::isNumber, "", false},
      {URLEncode::isEmptyOrWhitespace, " \t ", true},
      {URLEncode::isEmptyOrWhitespace, " \n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.expected) << c.text;
  // The first trim stops at the newline, so the blank before it goes but the newline stays; the
  // second removes both.
  EXPECT_EQ(URLEncode::trimmedWhitespaceString(" \ta b\n "), "a b\n");
  EXPECT_EQ(URLEncode::trimmedWhitespaceAndNewlineString(" \ta b\n "), "a b");
}

TEST(URLEncode, DigestsAndEscaping) {
  EXPECT_EQ(URLEncode::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The explicit length puts the zero byte and "def" into the string. The digest still equals that
  // of "abc", so hashing ends at the first zero byte.
  EXPECT_EQ(URLEncode::md5String(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
  const unsigned char bytes[] = {0x00, 0xab, 0x0f};
  EXPECT_EQ(URLEncode::stringFromBytes(bytes, 3), "00ab0f");
  EXPECT_EQ(URLEncode::stringFromBytes(bytes, -1), "");
  // The Chinese character is escaped as its two GBK bytes, D6 D0, and not as three UTF-8 bytes.
  // The slash and tilde are escaped too.
  EXPECT_EQ(URLEncode::URLEncodedString("中a b/~"), "%D6%D0a%20b%2F%7E");
  EXPECT_TRUE(URLEncode::isSignWithUserName(URLEncode::md5String("username=u&appkey=k&logintime=9"), "u", "k", "9"));
}

TEST(URLEncode, OrderNumbersAndTimestamps) {
  // The fraction of the millisecond is dropped, then 1000 plus the random number, modulo 10000, is
  // appended: 5 gives 1005. 9000 gives 10000 and so a bare "0", because the suffix is not padded.
  // 4294967295 plus 1000 wraps to 999.
  EXPECT_EQ(URLEncode::orderNumberAt(1700000000123.4, 5), "17000000001231005");
  EXPECT_EQ(URLEncode::orderNumberAt(1700000000123.4, 8999), "17000000001239999");
  EXPECT_EQ(URLEncode::orderNumberAt(1700000000123.4, 9000), "17000000001230");
  EXPECT_EQ(URLEncode::orderNumberAt(1700000000123.4, 4294967295u), "1700000000123999") << "wraps at 2^32";
  std::string order = URLEncode::getOrderNumber([] { return 5u; });
  // Thirteen digits of milliseconds and a four-digit suffix make 17.
  EXPECT_TRUE(order.size() == 17 && allDigits(order) && order.ends_with("1005")) << order;
  std::string now = URLEncode::getNowTimeTimestamp();
  EXPECT_TRUE(now.size() == 10 && allDigits(now)) << now;
}

TEST(URLEncode, SignedWebPageQuery) {
  test::ScratchDir dir;
  dir.write("BX.plist", "<plist><dict><key>BEXORA_GAMEID</key><string>9</string>"
                        "<key>BEXORA_SIGNKEY</key><string>k3yk3yk3y</string></dict></plist>");
  ShareVale session(dir.path(), dir.file("data"));
  session.setUserName("a b&c");
  session.setSid("s1");
  std::string query = URLEncode::getWebViewURLArgument(session);
  const std::string head = "?gid=9&gameid=9&sid=s1&username=a%20b%26c&logintime=";
  const std::string tail = "&device=ios";
  ASSERT_TRUE(query.starts_with(head) && query.ends_with(tail)) << query;
  // Cuts out the part between the fixed head and tail, which holds the login time and the
  // signature.
  std::string middle = query.substr(head.size(), query.size() - head.size() - tail.size());
  size_t signAt = middle.find("&sign=");
  ASSERT_NE(signAt, std::string::npos) << query;
  std::string loginTime = middle.substr(0, signAt);
  EXPECT_TRUE(allDigits(loginTime)) << query;
  EXPECT_EQ(URLEncode::getImagePath("close.png", dir.path()), "close.png");
  EXPECT_EQ(URLEncode::getBundlePath(dir.path()), dir.path());
  std::filesystem::create_directories(dir.file("BXSDK.bundle"));
  // Once the bundle folder exists, the image path gains the folder name but stays relative, while
  // getBundlePath returns the full path.
  EXPECT_EQ(URLEncode::getImagePath("close.png", dir.path()), "BXSDK.bundle/close.png");
  EXPECT_EQ(URLEncode::getBundlePath(dir.path()), dir.file("BXSDK.bundle"));
  // The signature covers the raw user name "a b&c", although the query carries it escaped. The 6
  // skips "&sign=".
  EXPECT_EQ(middle.substr(signAt + 6), URLEncode::md5String("username=a b&c&appkey=k3yk3yk3y&logintime=" + loginTime));
}

TEST(URLEncode, TextHeightGrowsByWholeLines) {
  // Later heights are multiples of this one, so the test doesn't depend on the exact metrics of
  // the installed font.
  float one = URLEncode::getHeightWithText("无", 200, 13);
  ASSERT_GT(one, 10.0f);
  EXPECT_EQ(std::floor(one), one) << "rounded up to a whole number";
  EXPECT_EQ(URLEncode::getHeightWithText("", 200, 13), one) << "an empty text measures as one line";
  EXPECT_EQ(URLEncode::getHeightWithText("无", 200, 0), one) << "size 13 when none is given";
  EXPECT_EQ(URLEncode::getHeightWithText("a\nb", 200, 13), 2 * one);
  std::string words = "one two three four five six seven eight nine ten";
  EXPECT_EQ(URLEncode::getHeightWithText(words, 0, 13), one) << "no width, no wrapping";
  float narrow = URLEncode::getHeightWithText(words, 60, 13);
  EXPECT_GE(narrow, 4 * one);
  EXPECT_GT(URLEncode::getHeightWithText("中文中文中文中文中文中文", 40, 13), 2 * one) << "CJK wraps between characters";
  EXPECT_GT(URLEncode::getHeightWithText("无", 200, 30), one);
}

TEST(URLEncode, DescriptionsAndDeviceNames) {
  // Entries are separated by a comma and a newline, with no comma after the last one.
  EXPECT_EQ(URLEncode::description(JMJson{{"a", "中"}, {"b", 2}}), "{\n\ta : 中,\n\tb : 2\n}");
  EXPECT_EQ(URLEncode::description(JMJson{{"a", 1}}), "{\n\ta : 1\n}");
  EXPECT_EQ(URLEncode::description(JMJson::array({"x", "y"})), "[\n\tx,\n\ty\n]");
  // An identifier that is not known, such as "iPhone8,1", comes back unchanged.
  const std::pair<const char*, const char*> names[] = {
      {"iPhone3,3", "iPhone 4"},   {"iPhone6,9", "iPhone 5S"}, {"iPhone7,1", "iPhone 6 Plus"},
      {"x86_64", "Simulator"},     {"iPhone8,1", "iPhone8,1"}, {"iPhone5,4", "iPhone 5C"},
  };
  for (const auto& [id, name] : names) EXPECT_EQ(DeveicePlatform::nameForIdentifier(id), name) << id;
}

} // namespace
} // namespace zelo
