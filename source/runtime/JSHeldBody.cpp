/*
 * Wraps a shared byte block in a script object whose private data keeps it until a reader moves it
 * out or the object is collected. bytesCallback reads through take, which empties the handle but
 * leaves the object valid, so a second read finds a null block and gives the script null.
 */
#include "JSHeldBody.h"

#include "JSValueConvert.h"

namespace zelo {

namespace {

struct Held {
  std::shared_ptr<unsigned char[]> block;
  size_t length = 0;
};

void finalizeHeld(JSObjectRef object) { delete static_cast<Held*>(JSObjectGetPrivate(object)); }

JSClassRef heldClass() {
  static JSClassRef cls = [] {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = "MorixHeldBody";
    definition.finalize = finalizeHeld;
    return JSClassCreate(&definition);
  }();
  return cls;
}

} // namespace

JSValueRef JSHeldBody::bytesCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                                     JSValueRef*) {
  std::shared_ptr<unsigned char[]> block;
  size_t length = 0;
  if (count < 1 || !JSHeldBody::take(ctx, args[0], block, length) || !block) return JSValueMakeNull(ctx);
  return createJSArrayBufferSharing(std::move(block), length);
}

JSObjectRef JSHeldBody::make(JSContextRef ctx, std::shared_ptr<unsigned char[]> block, size_t length) {
  JSObjectRef handle = JSObjectMake(ctx, heldClass(), new Held{std::move(block), length});
  JSStringRef name = JSStringCreateWithUTF8CString("byteLength");
  // Set once here: a handle made with 10 bytes still says 10 after take has emptied it.
  JSObjectSetProperty(ctx, handle, name, JSValueMakeNumber(ctx, static_cast<double>(length)),
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
  JSStringRelease(name);
  return handle;
}

bool JSHeldBody::take(JSContextRef ctx, JSValueRef value, std::shared_ptr<unsigned char[]>& block, size_t& length) {
  // The class check comes first because the cast below holds only for private data that make
  // stored.
  if (!value || !JSValueIsObjectOfClass(ctx, value, heldClass())) return false;
  auto* held = static_cast<Held*>(JSObjectGetPrivate(JSValueToObject(ctx, value, nullptr)));
  if (!held) return false;
  block = std::move(held->block);
  // Tested after the move, so an emptied handle gives length 0 with its null block.
  length = block ? held->length : 0;
  held->length = 0;
  return true;
}

} // namespace zelo
