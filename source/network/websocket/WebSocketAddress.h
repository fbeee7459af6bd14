#pragma once
// Where a WebSocket connects, read from its URL by the engine's URL parser
// (JMUrl): the host and port split apart, the path, query and fragment
// kept as written.
#include <cstdint>
#include <string>

namespace zelo {

struct WebSocketAddress {
  bool valid = false;
  bool secure = false;
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  std::string hostName; // without an IPv6 address's brackets
  uint16_t port = 0;
  std::string authority;
  std::string resource;
};

// Thread: any. A text without "://" is taken as a plain ws:// address. On
// failure logs why, credentials masked, and returns an invalid address.
WebSocketAddress parseWebSocketAddress(const std::string& text);

} // namespace zelo
