#include "WebSocketSettings.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zelo {
namespace {

std::mutex proxyLock;
std::string proxyText;
std::atomic<int64_t> messageCap{kDefaultWebSocketMessageCap};
std::atomic<int> pendingLimit{kDefaultWebSocketPendingLimit};

} // namespace

std::string websocketProxy() {
  std::lock_guard<std::mutex> lock(proxyLock);
  return proxyText;
}

void setWebsocketProxy(const std::string& proxy) {
  std::lock_guard<std::mutex> lock(proxyLock);
  proxyText = proxy;
}

int64_t websocketMessageCap() { return messageCap.load(std::memory_order_relaxed); }

void setWebsocketMessageCap(int64_t bytes) {
  messageCap.store(std::clamp<int64_t>(bytes, 1, kMaxWebSocketMessageCap),
                   std::memory_order_relaxed);
}

int websocketPendingLimit() { return pendingLimit.load(std::memory_order_relaxed); }

void setWebsocketPendingLimit(int messages) {
  pendingLimit.store(std::max(messages, 1), std::memory_order_relaxed);
}

} // namespace zelo
