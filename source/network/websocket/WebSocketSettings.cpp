/*
 * Holds two process-wide limits in atomics, bounded as they are stored, and works out the
 * handshake time afresh on each call.
 */
#include "WebSocketSettings.h"

#include "JMDownloadSettings.h"

#include <algorithm>
#include <atomic>

namespace zelo {
namespace {

std::atomic<int64_t> messageCap{kDefaultWebSocketMessageCap};
std::atomic<int> pendingLimit{kDefaultWebSocketPendingLimit};

} // namespace

int64_t websocketMessageCap() { return messageCap.load(std::memory_order_relaxed); }

void setWebsocketMessageCap(int64_t bytes) {
  // Clamped here so that readers need no check: 0 or a negative cap is stored as 1.
  messageCap.store(std::clamp<int64_t>(bytes, 1, kMaxWebSocketMessageCap),
                   std::memory_order_relaxed);
}

int websocketPendingLimit() { return pendingLimit.load(std::memory_order_relaxed); }

void setWebsocketPendingLimit(int messages) {
  pendingLimit.store(std::max(messages, 1), std::memory_order_relaxed);
}

int websocketHandshakeSeconds() {
  int seconds = defaultConnTimeout.load(std::memory_order_relaxed);
  // A time-out of 30 gives 30; 0 or less gives 15.
  return seconds > 0 ? seconds : kDefaultWebSocketHandshakeSeconds;
}

} // namespace zelo
