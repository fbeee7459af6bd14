/*
 * Gives the script a rendered line as its size plus a weak reference to the renderer's pixels, so
 * the object never keeps the buffer alive. The memory survey is told of each object when it is
 * built and again when it goes.
 */
#include "JSTextBitmapInfo.h"

#include "JMMemorySurvey.h"
#include "JSCClass.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
constexpr int kTextBitmapInfoMemoryHint = 10240;
}

void JSTextBitmapInfo::defineJSClass() {
  auto& c = JSCClass<JSTextBitmapInfo>::getInstance();
  c.addProperty("width", &JSTextBitmapInfo::width);
  c.addProperty("height", &JSTextBitmapInfo::height);
  c.addProperty("data", &JSTextBitmapInfo::data);
  c.exportAsConstructor("_textBitmap");
}

JSTextBitmapInfo::JSTextBitmapInfo() {
  reportExternalMemory(kTextBitmapInfoMemoryHint);
  JMMemorySurvey::GetInstance()->newClass("textBitmap", kTextBitmapInfoMemoryHint, this);
}

JSTextBitmapInfo::JSTextBitmapInfo(int32_t width, int32_t height,
                                   std::weak_ptr<JMFreeTypeFontRender::Pixels> pixels)
    : JSTextBitmapInfo() {
  m_width = width;
  m_height = height;
  m_pixels = std::move(pixels);
}

JSTextBitmapInfo::~JSTextBitmapInfo() {
  JMMemorySurvey::GetInstance()->releaseClass("textBitmap", this);
}

JSValueRef JSTextBitmapInfo::data() {
  auto pixels = m_pixels.lock();
  // Rows are packed without gaps: 100 x 20 pixels are 2000 values, 8000 bytes. A size beyond the
  // buffer yields an empty ArrayBuffer.
  size_t count = size_t(m_width) * size_t(m_height);
  if (!pixels || count > pixels->size()) return createJSArrayBuffer(nullptr, 0);
  return createJSArrayBuffer(pixels->data(), count * 4);
}

} // namespace zelo
