#include "JMScriptBytes.h"

#include <limits>

namespace zelo {

bool JMScriptBytes::read(JSContextRef ctx, JSValueRef value, JMScriptBytes& out) {
  if (!value) return false;
  // None for anything that is not an ArrayBuffer or typed array, so what
  // passes is an object: its value is its object reference, without the
  // two further locked calls a conversion would cost on every frame.
  JSTypedArrayType kind = JSValueGetTypedArrayType(ctx, value, nullptr);
  if (kind == kJSTypedArrayTypeNone) return false;
  JSObjectRef object = const_cast<JSObjectRef>(value);
  size_t length;
  unsigned char* bytes;
  if (kind == kJSTypedArrayTypeArrayBuffer) {
    bytes = static_cast<unsigned char*>(JSObjectGetArrayBufferBytesPtr(ctx, object, nullptr));
    length = JSObjectGetArrayBufferByteLength(ctx, object, nullptr);
  } else {
    // The pointer is the start of the underlying buffer, not of the view.
    bytes = static_cast<unsigned char*>(JSObjectGetTypedArrayBytesPtr(ctx, object, nullptr));
    if (bytes) bytes += JSObjectGetTypedArrayByteOffset(ctx, object, nullptr);
    length = JSObjectGetTypedArrayByteLength(ctx, object, nullptr);
  }
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  out.data = length ? bytes : nullptr;
  out.byteLength = bytes ? static_cast<int32_t>(length) : 0;
  out.object = object;
  return true;
}

} // namespace zelo
