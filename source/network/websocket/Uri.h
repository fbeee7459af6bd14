#pragma once
// The parts of a WebSocket URL, split the way three regular expressions
// split it (see Uri.cpp).
#include <cstdint>
#include <string>

namespace zelo {

struct Uri {
  bool valid = false;
  bool secure = false;
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  std::string hostName;
  bool hasAuthority = false;
  uint16_t port = 0;
  std::string authority;
  std::string resource;
  std::string path;
  std::string query;
  std::string fragment;

  void clear();
};

// Longest URL text parseUri accepts.
constexpr size_t kMaxUriLength = 8192;

// Thread: any. On failure logs why and returns a cleared Uri.
Uri parseUri(const std::string& text);

} // namespace zelo
