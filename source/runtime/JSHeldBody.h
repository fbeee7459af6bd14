#pragma once
// A body's bytes held for the script without being an ArrayBuffer yet: a
// reader that asks for text takes them out and lets them go before the
// text is joined, so a body read as text never has its bytes, its pieces
// and its string alive at once. One that asks for bytes gets an
// ArrayBuffer sharing the block. Either way the handle is empty after.
// Scripts reach it through _morixHeldBytes(handle) and _morixChargedText.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <memory>

namespace zelo {

class JSHeldBody {
public:
  // A handle holding the block, with its length as "byteLength".
  static JSObjectRef make(JSContextRef ctx, std::shared_ptr<unsigned char[]> block, size_t length);
  // Takes the block out of a handle; false when value is not a handle.
  // An emptied handle gives a null block.
  static bool take(JSContextRef ctx, JSValueRef value, std::shared_ptr<unsigned char[]>& block, size_t& length);
  // _morixHeldBytes(handle): the handle's block as an ArrayBuffer sharing
  // it, or null for anything else or an emptied handle.
  static JSValueRef bytesCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                                  JSValueRef*);
};

} // namespace zelo
