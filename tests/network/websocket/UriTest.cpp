#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Uri.h"

namespace zelo {
namespace {

struct UriCase {
  const char* text;
  bool valid;
  bool secure;
  const char* scheme;
  const char* user;
  const char* password;
  const char* host;
  const char* hostName;
  int port;
  const char* authority;
  const char* resource;
};

const UriCase kCases[] = {
    {"wss://server", true, true, "wss", "", "", "server", "server", 0, "server", ""},
    {"WSS://Server:8443/chat?room=1#top", true, true, "wss", "", "", "Server", "Server", 8443,
     "Server:8443", "/chat?room=1#top"},
    {"ws://server:0/x", true, false, "ws", "", "", "server", "server", 0, "server", "/x"},
    {"ws://server:/x", true, false, "ws", "", "", "server", "server", 0, "server", "/x"},
    {"server:9000/live", true, false, "", "", "", "server", "server", 9000, "server:9000", "/live"},
    {"ws://[::1]:8080/p", true, false, "ws", "", "", "[::1]", "::1", 8080, "[::1]:8080", "/p"},
    {"ws://bob:secret@host:81/a", true, false, "ws", "bob", "secret", "host", "host", 81,
     "bob:secret@host:81", "/a"},
    {"ws://bob@host/", true, false, "ws", "bob", "", "host", "host", 0, "bob@host", "/"},
    {"https://h/p?q", true, true, "https", "", "", "h", "h", 0, "h", "/p?q"},
    {"ws://server:abc/", false, false, "", "", "", "", "", 0, "", ""},
    {"", false, false, "", "", "", "", "", 0, "", ""},
    {"ws://a@b@c:5/", true, false, "ws", "a", "", "b@c", "b@c", 5, "a@b@c:5", "/"},
    {"ws://[::1/", false, false, "", "", "", "", "", 0, "", ""},
    {"ws://h/a\nb", true, false, "ws", "", "", "", "", 0, "", "//h/a\nb"},
    {"ws://h#a\nb", false, false, "", "", "", "", "", 0, "", ""},
    {"1ws://x", false, false, "", "", "", "", "", 0, "", ""},
};

TEST(UriTest, ParsesTheTable) {
  for (const UriCase& c : kCases) {
    SCOPED_TRACE(c.text);
    Uri uri = parseUri(c.text);
    EXPECT_EQ(uri.valid, c.valid);
    EXPECT_EQ(uri.secure, c.secure);
    EXPECT_EQ(uri.scheme, c.scheme);
    EXPECT_EQ(uri.user, c.user);
    EXPECT_EQ(uri.password, c.password);
    EXPECT_EQ(uri.host, c.host);
    EXPECT_EQ(uri.hostName, c.hostName);
    EXPECT_EQ(uri.port, c.port);
    EXPECT_EQ(uri.authority, c.authority);
    EXPECT_EQ(uri.resource, c.resource);
  }
}

TEST(UriTest, PathWithoutAuthorityKeepsTheHierarchy) {
  Uri uri = parseUri("ws:a://b");
  EXPECT_TRUE(uri.valid);
  EXPECT_FALSE(uri.hasAuthority);
  EXPECT_EQ(uri.path, "a://b");
  EXPECT_EQ(uri.scheme, "ws");
}

TEST(UriTest, FailuresLogWhyWithoutCredentials) {
  test::LogCapture log;
  parseUri("");
  EXPECT_TRUE(log.contains("Empty URI is invalid!"));
  parseUri("ws://bob:secret@server:abc/");
  EXPECT_TRUE(log.contains("Invalid URI authority: ***@server:abc"));
  EXPECT_FALSE(log.contains("secret"));
}

TEST(UriTest, RefusesTextsOverEightKiB) {
  test::LogCapture log;
  std::string longPath(kMaxUriLength, 'a');
  Uri uri = parseUri("ws://bob:secret@h/" + longPath);
  EXPECT_FALSE(uri.valid);
  EXPECT_TRUE(log.contains("Invalid URI: ws://***@h/aaa"));
  EXPECT_FALSE(log.contains("secret"));
  // Far longer input would overflow the matcher's stack if it were tried.
  EXPECT_FALSE(parseUri("ws://h/" + std::string(200000, 'b')).valid);
  EXPECT_TRUE(parseUri("ws://h/" + std::string(kMaxUriLength - 7, 'c')).valid);
}

} // namespace
} // namespace zelo
