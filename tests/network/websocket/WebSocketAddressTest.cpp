#include <gtest/gtest.h>

#include "JMUrl.h"
#include "LogCapture.h"
#include "WebSocketAddress.h"

namespace zelo {
namespace {

struct AddressCase {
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

const AddressCase kCases[] = {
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
    {"ws://a@b@c:5/", true, false, "ws", "a@b", "", "c", "c", 5, "a@b@c:5", "/"},
    {"ws://u:p@[::1]:81/x", true, false, "ws", "u", "p", "[::1]", "::1", 81, "u:p@[::1]:81", "/x"},
    {"wss://h#top", true, true, "wss", "", "", "h", "h", 0, "h", "#top"},
    {"ws://h/a/../b?x", true, false, "ws", "", "", "h", "h", 0, "h", "/a/../b?x"},
    {"ws://[::1]x:80/", false, false, "", "", "", "", "", 0, "", ""},
    {"ws:a://b", false, false, "", "", "", "", "", 0, "", ""},
    {"foo://h/", false, false, "", "", "", "", "", 0, "", ""},
    {"ws://[::1/", false, false, "", "", "", "", "", 0, "", ""},
    {"ws://h/a\nb", false, false, "", "", "", "", "", 0, "", ""},
    {"ws://h#a\nb", false, false, "", "", "", "", "", 0, "", ""},
    {"1ws://x", false, false, "", "", "", "", "", 0, "", ""},
};

TEST(WebSocketAddressTest, ParsesTheTable) {
  for (const AddressCase& c : kCases) {
    SCOPED_TRACE(c.text);
    WebSocketAddress address = parseWebSocketAddress(c.text);
    EXPECT_EQ(address.valid, c.valid);
    EXPECT_EQ(address.secure, c.secure);
    EXPECT_EQ(address.scheme, c.scheme);
    EXPECT_EQ(address.user, c.user);
    EXPECT_EQ(address.password, c.password);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.hostName, c.hostName);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(address.authority, c.authority);
    EXPECT_EQ(address.resource, c.resource);
  }
}

TEST(WebSocketAddressTest, FailuresLogWhyWithoutCredentials) {
  test::LogCapture log;
  parseWebSocketAddress("");
  EXPECT_TRUE(log.contains("Empty URI is invalid!"));
  parseWebSocketAddress("ws://bob:secret@server:abc/");
  EXPECT_TRUE(log.contains("Invalid URI authority: ***@server:abc"));
  parseWebSocketAddress("wsx://bob:secret@server/");
  EXPECT_TRUE(log.contains("JMUrl::parse error [12]:wsx://***@server/"));
  EXPECT_FALSE(log.contains("secret"));
}

TEST(WebSocketAddressTest, RefusesTextsOverEightKiB) {
  test::LogCapture log;
  std::string longPath(JMUrl::kMaxUrlLength, 'a');
  WebSocketAddress address = parseWebSocketAddress("ws://bob:secret@h/" + longPath);
  EXPECT_FALSE(address.valid);
  EXPECT_TRUE(log.contains("Invalid URI: ws://***@h/aaa"));
  EXPECT_FALSE(log.contains("secret"));
  // Far longer input is refused before any parsing.
  EXPECT_FALSE(parseWebSocketAddress("ws://h/" + std::string(200000, 'b')).valid);
  EXPECT_TRUE(parseWebSocketAddress("ws://h/" + std::string(JMUrl::kMaxUrlLength - 7, 'c')).valid);
}

} // namespace
} // namespace zelo
