/*
 * Answers the library's thread id query with a hash, and passes other events to the context's user
 * object.
 */
#include "WebSocketCallbackWrapper.h"

#include <functional>
#include <thread>

#include <libwebsockets.h>

#include "WebSocket.h"

namespace zelo {

int WebSocketCallbackWrapper::onSocketCallback(lws* wsi, int reason, void*, void* in,
                                               size_t length) {
  // Comes before the null check because the reply needs no connection.
  if (reason == LWS_CALLBACK_GET_THREAD_ID)
    return static_cast<int>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  if (!wsi) return 0;
  auto* client = static_cast<WebSocket*>(lws_context_user(lws_get_context(wsi)));
  if (!client) return 0;
  return client->onSocketCallback(wsi, reason, in, length);
}

} // namespace zelo
