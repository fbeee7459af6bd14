// A "_textBitmap" reads the canvas's pixel buffer only while it exists.
#include "JSTextBitmapInfo.h"
#include "script/ScriptContext.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

size_t byteLength(JSContextRef ctx, JSValueRef value) {
  return JSObjectGetArrayBufferByteLength(ctx, JSValueToObject(ctx, value, nullptr), nullptr);
}

TEST(TextBitmapInfo, DataOfAGoneBufferIsEmpty) {
  ScriptContext script;
  // The buffer holds 16 pixels of four bytes. A 4 by 2 view takes 8 of them, or 32 bytes, while 5
  // by 4 would need 20 and therefore gets an empty array.
  auto pixels = std::make_shared<JMFreeTypeFontRender::Pixels>(16, 0x01020304u);
  JSTextBitmapInfo live(4, 2, pixels);
  EXPECT_EQ(byteLength(script.context(), live.data()), 32u);
  JSTextBitmapInfo tooLarge(5, 4, pixels);
  EXPECT_EQ(byteLength(script.context(), tooLarge.data()), 0u);
  // Drops the last owner. The view does not keep the buffer alive, so its data is empty from here
  // on.
  pixels.reset();
  EXPECT_EQ(byteLength(script.context(), live.data()), 0u);
}

} // namespace
} // namespace zelo::test
