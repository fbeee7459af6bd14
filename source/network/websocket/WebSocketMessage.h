#pragma once
// An entry of a client's send queue, or an event handed to its delegate.
#include <memory>

#include "WebSocketData.h"

namespace zelo {

struct WebSocketMessage {
  enum Kind : int32_t {
    kOutgoingText = 0,
    kOutgoingBinary = 1,
    kOpened = 2,
    kReceived = 3,
    kError = 4,
    kClosed = 5,
  };

  Kind kind = kOpened;
  // Null for kOpened, kError and kClosed.
  std::unique_ptr<WebSocketData> data;
};

} // namespace zelo
