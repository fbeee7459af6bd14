#pragma once
// "_morixTextCanvas": the one text canvas of the process. The script sets a
// CSS-like font text, asks for a line of text and gets a "_textBitmap" whose
// pixels it uploads as a texture itself. Every line lands in the renderer's
// one pixel buffer, so rendering allocates no bitmap.
// Thread: script, everything here.
#include "FontInfoCache.h"
#include "JMFreeTypeFontRender.h"
#include "JMIOSFreeType.h"
#include "JMTextBitmap.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <string>

namespace zelo {

class JSTextMemoryCanvas : public JsObjBase, public JSObjNode {
public:
  // Registers "_textBitmap" and a new "_morixTextCanvas".
  static void defineJSObjects();
  // Deletes the canvas of an earlier context that is still alive.
  static void deleteLeftOver();
  static JSTextMemoryCanvas* getInstance();
  static JSTextMemoryCanvas* instanceIfAny();

  JSTextMemoryCanvas();
  ~JSTextMemoryCanvas() override;

  std::string font() { return m_fontText; }
  void setFont(std::string text) { setFontInfo(std::move(text)); }
  void setFontInfo(std::string text);
  JSValueRef measureChar(int32_t code);
  // {width, inkLeft, inkRight, inkAscent, inkDescent, fontAscent, fontDescent}
  JSValueRef measureText(std::string text);
  bool initFreeTypeDefaultFontFromFile(std::string paths);
  bool initFreeTypeDefaultFontFromBuffer(JSValueRef data);
  bool setFontFaceFromUrl(std::string name, std::string path);
  bool setFontFaceFromBuffer(std::string name, JSValueRef data);
  bool removeFont(std::string name);
  JSValueRef getTextBitmapData(std::string text, int32_t colour, int32_t strokeSize,
                               int32_t strokeColour);
  void scale(double scaleX, double scaleY);

  JMFreeTypeFontRender& render() { return m_render; }

private:
  FontInfoCache m_fontInfos;
  JMFreeTypeFontRender m_render;
  FontInfo* m_fontInfo = nullptr;
  std::string m_fontText;
  JMTextBitmap m_bitmap;
  JMIOSFreeType m_systemFont;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
};

} // namespace zelo
