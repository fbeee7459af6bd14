#pragma once
// The three shared-buffer operations behind "webglPlus" and "morix":
// create a handle, point a buffer at new script bytes, copy script bytes
// over a buffer. The script binding converts the arguments and calls these.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>

#include "JSArrayBufferRef.h"

namespace zelo {

class JSArrayBufferOps {
public:
  // Null when data is not an ArrayBuffer or typed array, or the buffer
  // could not be made.
  static std::unique_ptr<JSArrayBufferRef> createArrayBufferRef(JSContextRef ctx, JSValueRef data,
                                                                int32_t type, bool syncToRender,
                                                                int32_t copy);
  // Both answer the manager's own result.
  static bool updateArrayBufferRef(JSContextRef ctx, int32_t id, bool syncToRender,
                                   JSValueRef value);
  static bool syncArrayBufferDataToRuntime(JSContextRef ctx, int32_t id, bool syncToRender,
                                           JSValueRef value);
};

} // namespace zelo
