#pragma once
// "_textBitmap": one rendered line as the script sees it. Its pixels stay in
// the text canvas's shared buffer, so "data" copies whatever the buffer holds
// when it is read; once the canvas is gone "data" is an empty ArrayBuffer.
// Thread: script.
#include "JMFreeTypeFontRender.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <memory>

namespace zelo {

class JSTextBitmapInfo : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass();

  JSTextBitmapInfo();
  JSTextBitmapInfo(int32_t width, int32_t height,
                   std::weak_ptr<JMFreeTypeFontRender::Pixels> pixels);
  ~JSTextBitmapInfo() override;

  int32_t width() { return m_width; }
  int32_t height() { return m_height; }
  JSValueRef data();

private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::weak_ptr<JMFreeTypeFontRender::Pixels> m_pixels;
};

} // namespace zelo
