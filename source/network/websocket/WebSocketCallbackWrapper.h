#pragma once
// The library's C callback, which finds the client through the user pointer
// of the connection's context.
#include <cstddef>

struct lws;

namespace zelo {

class WebSocketCallbackWrapper {
public:
  // Thread: the client's service thread (the library calls it there).
  static int onSocketCallback(lws* wsi, int reason, void* user, void* in, size_t length);
};

} // namespace zelo
