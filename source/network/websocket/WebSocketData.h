#pragma once
// One WebSocket payload. A received text payload is followed by one NUL byte
// that length does not count; a binary payload has none. An outgoing payload
// starts after LWS_PRE bytes of headroom kept for the frame header.
#include <cstdint>
#include <vector>

namespace zelo {

struct WebSocketData {
  std::vector<unsigned char> bytes;
  int32_t length = 0;
  bool binary = false;
};

} // namespace zelo
