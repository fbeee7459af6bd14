#pragma once
// Process-wide limits of the WebSocket clients, read by each client. The
// proxy is "morixConfig"'s setting (JMScriptSettings::websocketProxy).
#include <cstdint>

namespace zelo {

// Largest received message, joined from its fragments; a longer one is an
// error and the connection closes with 1009. Default 64 MiB, clamped to
// 1..kMaxWebSocketMessageCap. Thread: any.
constexpr int64_t kDefaultWebSocketMessageCap = 64LL << 20;
constexpr int64_t kMaxWebSocketMessageCap = (1LL << 31) - 2;
int64_t websocketMessageCap();
void setWebsocketMessageCap(int64_t bytes);

// Messages a client keeps while its connection is still being made; more
// are dropped with a warning. Default 1024, at least 1. Thread: any.
constexpr int kDefaultWebSocketPendingLimit = 1024;
int websocketPendingLimit();
void setWebsocketPendingLimit(int messages);

// Time a connection may take from its start to the end of its handshake;
// past it the client reports an error, then a close. The script's connect
// time-out ("setDownloadConnTimeout") when set, else 15 s. Thread: any.
constexpr int kDefaultWebSocketHandshakeSeconds = 15;
int websocketHandshakeSeconds();

} // namespace zelo
