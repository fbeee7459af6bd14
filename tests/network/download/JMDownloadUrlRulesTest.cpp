/*
 * Checks the rules that rewrite a download URL and unmask downloaded bytes, on a local object
 * without any network. A test sets a rule, then runs makeFinalUrl() or unmaskData() on samples.
 * Rules stay in force between calls, so the order of steps within a test matters.
 */
#include "JMDownloadUrlRules.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace zelo {
namespace {

TEST(JMDownloadUrlRulesTest, PathReplacementNormalisesAndNeverTouchesTheQuery) {
  JMDownloadUrlRules rules;
  test::LogCapture log;
  rules.setFinalReplacePath("res", "cdn/res");
  EXPECT_EQ(rules.replacePath(), "/res/");
  EXPECT_EQ(rules.replaceWith(), "/cdn/res/");
  EXPECT_TRUE(log.contains("setFinalReplacePath:/res/,/cdn/res/"));
  // Only the first match in the path is replaced, so /res/res/a becomes /cdn/res/res/a, and the
  // match is case-sensitive.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://h/res/a.png", "http://h/cdn/res/a.png"},
      {"http://h/a.png?p=/res/", "http://h/a.png?p=/res/"},
      {"http://h/res/res/a", "http://h/cdn/res/res/a"},
      {"http://h/RES/a.png", "http://h/RES/a.png"},
      {"http://h/res/a.tar.gz?x", "http://h/cdn/res/a.tar.gz?x"},
  };
  for (const auto& c : cases) EXPECT_EQ(rules.makeFinalUrl(c.in), c.out) << c.in;
  // Backslashes are turned into slashes, and a null replacement becomes "/", which removes the
  // folder from the path.
  rules.setFinalReplacePath("\\x\\", nullptr);
  EXPECT_EQ(rules.replacePath(), "/x/");
  EXPECT_EQ(rules.replaceWith(), "/");
  // A null path switches replacement off; otherwise the /x/ rule set before would still change
  // this URL.
  rules.setFinalReplacePath(nullptr, "y");
  EXPECT_EQ(rules.makeFinalUrl("http://h/x/a"), "http://h/x/a");
}

// True when text is prefix followed by one or more digits.
bool digitsAfter(const std::string& text, const std::string& prefix) {
  // Equal length is refused too, so at least one digit must follow.
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  // The cast is needed because isdigit() is undefined for negative char values.
  for (size_t i = prefix.size(); i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

TEST(JMDownloadUrlRulesTest, TailModes) {
  JMDownloadUrlRules rules;
  rules.setDownloadTail(1, nullptr);
  EXPECT_TRUE(digitsAfter(rules.makeFinalUrl("http://h/a/b.png?x=1"), "http://h/a/b.png?x=1&rnd="));
  EXPECT_TRUE(digitsAfter(rules.makeFinalUrl("http://h/a/b.png"), "http://h/a/b.png?rnd="));
  rules.setDownloadTail(2, "v=7");
  EXPECT_EQ(rules.makeFinalUrl("http://h/a"), "http://h/a?v=7");
  EXPECT_EQ(rules.makeFinalUrl("http://h/a?b"), "http://h/a?b&v=7");
  rules.setDownloadTail(2, nullptr);
  // Mode 2 without a text falls back to mode 1.
  EXPECT_EQ(rules.tailMode(), 1);
  rules.setDownloadTail(9, "x");
  EXPECT_EQ(rules.tailMode(), 1);
  rules.clearSiteRules();
  EXPECT_EQ(rules.makeFinalUrl("http://h/a"), "http://h/a");
}

TEST(JMDownloadUrlRulesTest, UnmaskChangesOnlyTheConfiguredPrefix) {
  JMDownloadUrlRules rules;
  // Only the low byte of the key counts: 0x1FF acts as 0xFF on the first 4 bytes, so index 3
  // changes and index 4 does not. The suffix is compared without case and without the query.
  rules.setDownloadUnmask(".bin", 0x1FF, 4);
  unsigned char ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  rules.unmaskData("http://h/a.BIN?v=1", ten, 10);
  EXPECT_EQ(ten[0], 0xFF);
  EXPECT_EQ(ten[3], 3 ^ 0xFF);
  EXPECT_EQ(ten[4], 4);
  unsigned char three[3] = {1, 2, 3};
  // Shorter than the configured 4 bytes, so the unmasking has to stop at the data's end.
  rules.unmaskData("http://h/a.bin", three, 3);
  EXPECT_EQ(three[2], 3 ^ 0xFF);
  unsigned char other[2] = {1, 2};
  rules.unmaskData("http://h/a.png", other, 2);
  EXPECT_EQ(other[0], 1);
  rules.setDownloadUnmask(".BIN", 0, 4);
  rules.unmaskData("http://h/a.bin", three, 3);
  // Key 0 must leave the bytes alone. Had the old key stayed in force, a second XOR would have
  // turned this byte back into 3.
  EXPECT_EQ(three[2], 3 ^ 0xFF);
  rules.setDownloadUnmask(nullptr, 5, 5);
}

} // namespace
} // namespace zelo
