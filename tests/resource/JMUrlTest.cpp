/*
 * Pins how JMUrl splits a URL into its parts and how it joins a relative reference to a base.
 * Three tables drive it: URLs that parse, URLs that fail with a numeric code, and
 * base-plus-relative pairs, each fed through one parameterised test body. Separate tests cover
 * what a failed parse leaves in a reused object, a null URL and the length limit. A LogCapture is
 * created ahead of the JMUrl in the tests, so lines logged by the constructor or by parse are
 * caught as well.
 */
#include "JMUrl.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelo::JMUrl;
using zelo::test::LogCapture;

namespace {

// One row of the parse table. The initialisers are positional, so the field order must stay in
// step with the rows below. segments excludes the query, while query keeps its leading question
// mark.
struct ParseCase {
  const char* url;
  int scheme;
  const char* user;
  const char* password;
  const char* host;
  const char* port;
  std::vector<std::string> segments;
  const char* query;
  const char* dirUrl;
  const char* baseUrl;
  bool hasDrive;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. With it a failing row is reported by its URL rather than as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.url; }

class UrlParse : public testing::TestWithParam<ParseCase> {};

// Parses into a fresh object, so no value can be left over from another row. A wrong return value
// stops the row at once, because comparing fields after a failed parse would only add noise. The
// last check requires a successful parse to log nothing.
TEST_P(UrlParse, SplitsIntoRecord) {
  const ParseCase& c = GetParam();
  LogCapture capture;
  JMUrl url;
  ASSERT_TRUE(url.parse(c.url)) << c.url;
  EXPECT_EQ(url.schemeCode, c.scheme);
  EXPECT_EQ(url.user, c.user);
  EXPECT_EQ(url.password, c.password);
  EXPECT_EQ(url.host, c.host);
  EXPECT_EQ(url.portText, c.port);
  EXPECT_EQ(url.pathSegments, c.segments);
  EXPECT_EQ(url.query, c.query);
  EXPECT_EQ(url.dirUrl, c.dirUrl);
  EXPECT_EQ(url.baseUrl, c.baseUrl);
  EXPECT_EQ(url.hasDrive, c.hasDrive);
  EXPECT_TRUE(capture.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlParse,
    testing::Values(
        ParseCase{"http://h", 0, "", "", "h", "", {}, "", "http://h", "http://h", false},
        ParseCase{"  http://h", 0, "", "", "h", "", {}, "", "  http://h", "  http://h", false},
        ParseCase{"HTTPS://H/a/./b/../c.png?x=1/2", 1, "", "", "H", "", {"a", "c.png"},
                  "?x=1/2", "HTTPS://H/a", "HTTPS://H", false},
        ParseCase{"http://h/dir/", 0, "", "", "h", "", {"dir", ""}, "", "http://h/dir",
                  "http://h", false},
        ParseCase{"http://h/a//b/c", 0, "", "", "h", "", {"a", "b", "c"}, "", "http://h/a/b",
                  "http://h", false},
        ParseCase{"http://h/a/b//c", 0, "", "", "h", "", {"a", "b", "", "c"}, "",
                  "http://h/a/b/", "http://h", false},
        ParseCase{"http://h?v=1", 0, "", "", "h", "", {}, "?v=1", "http://h", "http://h", false},
        ParseCase{"http://h/a/../../b", 0, "", "", "h", "", {"b"}, "", "http://h", "http://h",
                  false},
        ParseCase{"/var/app/x.png", 3, "", "", "", "", {"var", "app", "x.png"}, "",
                  "file:///var/app", "file://", false},
        ParseCase{"C:\\g\\x.png", 3, "", "", "", "", {"C:", "g", "x.png"}, "", "file:///C:/g",
                  "file://", true},
        ParseCase{"file:///x.png", 3, "", "", "", "", {"x.png"}, "", "file:///", "file://",
                  false},
        ParseCase{"FILE:///x", 3, "", "", "", "", {"x"}, "", "file:///", "FILE://", false},
        ParseCase{"ftp://a", 2, "", "", "a", "", {}, "", "ftp://a", "ftp://a", false},
        ParseCase{"wss://h:1/p", 6, "", "", "h:1", "", {"p"}, "", "wss://h:1", "wss://h:1", false},
        ParseCase{"WS://h/p", 5, "", "", "h", "", {"p"}, "", "WS://h", "WS://h", false},
        ParseCase{"http://u:w@h:8080/p", 0, "u", "w", "h", "8080", {"p"}, "", "http://u:w@h:8080",
                  "http://u:w@h:8080", false},
        ParseCase{"http://u@h/p/q", 0, "u", "", "h", "", {"p", "q"}, "", "http://u@h/p",
                  "http://u@h", false},
        ParseCase{"http://h:8080/p/q", 0, "", "", "h:8080", "", {"p", "q"}, "",
                  "http://h:8080/p", "http://h:8080", false}));

struct FailCase {
  const char* url;
  int code;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.url; }

class UrlParseFails : public testing::TestWithParam<FailCase> {};

// Requires exactly one log line, holding the code and the URL as given. The count is asserted
// first because indexing an empty list would be undefined behaviour.
TEST_P(UrlParseFails, LogsCodeOnce) {
  const FailCase& c = GetParam();
  LogCapture capture;
  JMUrl url;
  EXPECT_FALSE(url.parse(c.url));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0],
            "JMUrl::parse error [" + std::to_string(c.code) + "]:" + std::string(c.url));
}

INSTANTIATE_TEST_SUITE_P(Table, UrlParseFails,
                         testing::Values(FailCase{"data:a", 11}, FailCase{"https:/x", 12},
                                         FailCase{"httpx://h", 12}, FailCase{"", 11},
                                         FailCase{"abc://x", 11}, FailCase{"http", 12}));

TEST(Url, NullParseFailsSilently) {
  LogCapture capture;
  JMUrl url;
  EXPECT_FALSE(url.parse(nullptr));
  EXPECT_TRUE(capture.lines().empty());
}

// Reuses one object across failures to show which fields survive. The URL parts are emptied, but
// dirUrl still holds the directory of the last successful parse, and schemeCode changes as soon as
// a scheme is recognised, even if parsing then fails.
TEST(Url, FailedParseKeepsDirUrlAndClearsParts) {
  LogCapture capture;
  JMUrl url("http://h/a/b.png?q");
  ASSERT_EQ(url.dirUrl, "http://h/a");
  EXPECT_FALSE(url.parse("data:x"));
  EXPECT_EQ(url.dirUrl, "http://h/a");
  EXPECT_EQ(url.schemeCode, 0); // unknown scheme leaves the code
  EXPECT_TRUE(url.pathSegments.empty());
  EXPECT_TRUE(url.host.empty());
  EXPECT_TRUE(url.query.empty());
  EXPECT_FALSE(url.parse("file:/x"));
  EXPECT_EQ(url.schemeCode, 3); // a missing "://" leaves the new code
}

TEST(Url, TextsOver8KiBAreRefused) {
  LogCapture capture;
  std::string atLimit = "http://h/" + std::string(JMUrl::kMaxUrlLength - 9, 'a');
  JMUrl url;
  EXPECT_TRUE(url.parse(atLimit.c_str()));
  // One character more crosses the limit. The same object is reused, so the empty pathSegments
  // below proves that the segment from the accepted URL was cleared.
  std::string over = atLimit + "b";
  EXPECT_FALSE(url.parse(over.c_str()));
  EXPECT_TRUE(url.pathSegments.empty());
  EXPECT_TRUE(capture.contains("JMUrl::parse error [13]:http://h/aaa"));
  EXPECT_EQ(url.resolve(over.c_str()), "/");
  // This text has no scheme, so it exercises the limit on relative references. resolve reports
  // failure by returning a single slash, not an empty string.
  std::string relative(JMUrl::kMaxUrlLength + 1, 'r');
  EXPECT_EQ(url.resolve(relative.c_str()), "/");
  EXPECT_TRUE(capture.contains("JMUrl::resolve error [13]"));
}

struct ResolveCase {
  const char* base;
  const char* relative;
  const char* expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.base << " + " << c.relative; }

class UrlResolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(UrlResolve, AgainstBase) {
  const ResolveCase& c = GetParam();
  LogCapture capture;
  JMUrl base(c.base);
  EXPECT_EQ(base.resolve(c.relative), c.expected) << c.base << " + " << c.relative;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlResolve,
    testing::Values(
        ResolveCase{"http://h/g/index.html", "img/a.png", "http://h/g/img/a.png"},
        ResolveCase{"http://h/g/index.html", "/img/a.png", "http://h/img/a.png"},
        ResolveCase{"http://h/g/index.html", "?v=2", "http://h?v=2"},
        ResolveCase{"http://h/g/index.html", "a/..", "http://h/g"},
        ResolveCase{"http://h/g/index.html", "../x.png", "http://h/g/../x.png"},
        ResolveCase{"http://h/g/index.html", "./a/./b.js?x=1", "http://h/g/a/b.js?x=1"},
        ResolveCase{"http://h/g/index.html", "a\\b.png", "http://h/g/a/b.png"},
        ResolveCase{"http://h/g/index.html", "x.png", "http://h/g/x.png"},
        ResolveCase{"http://h/g/index.html", "http://o/p/../q.png", "http://o/q.png"},
        ResolveCase{"http://h/g/index.html", "http://o/p/?a", "http://o/p/?a"},
        ResolveCase{"http://h/g/index.html", "abc://x", "/"},
        ResolveCase{"http://h/g/index.html", "p?u=http://x", "/"},
        ResolveCase{"http://h/g/index.html", "file:///x.png", "file:///x.png"},
        ResolveCase{"file:///C:/g/index.html", "/x.png", "file:///C:/x.png"},
        ResolveCase{"file:///C:/g/index.html", "D:/y.png", "file:///D:/y.png"},
        ResolveCase{"file:///C:/g/index.html", "y.png", "file:///C:/g/y.png"}));

} // namespace
