/*
 * Connects the script's text canvas to the FreeType renderer. Setting a font text looks up a
 * FontInfo, which later measuring and drawing calls pass to the renderer; until then they answer
 * with zeros or a single empty pixel. Drawing fills the renderer's shared buffer and wraps the
 * resulting size in a new bitmap object. The current canvas is held in g_instance, which the
 * constructor sets and the destructor clears, so a left-over canvas must be deleted before the
 * objects are defined for a new context.
 */
#include "JSTextMemoryCanvas.h"

#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JSCClass.h"
#include "JSOwnProperty.h"
#include "JSTextBitmapInfo.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <atomic>
#include <initializer_list>

namespace zelo {

namespace {

std::atomic<JSTextMemoryCanvas*> g_instance{nullptr};
constexpr int kTextMemoryCanvasMemoryHint = 2048;

struct TextCanvasNumber {
  const char* name;
  double value;
};

JSValueRef numbersObject(std::initializer_list<TextCanvasNumber> numbers) {
  JSContextRef ctx = currentJSContext();
  JSObjectRef object = JSObjectMake(ctx, nullptr, nullptr);
  for (const TextCanvasNumber& number : numbers) {
    setOwnProperty(ctx, object, number.name, JSValueMakeNumber(ctx, number.value));
  }
  return object;
}

} // namespace

void JSTextMemoryCanvas::defineJSObjects() {
  JSTextBitmapInfo::defineJSClass();
  using C = JSTextMemoryCanvas;
  auto& c = JSCClass<JSTextMemoryCanvas>::getInstance();
  c.addProperty("font", &C::font, &C::setFont);
  c.addMethod("setFontInfo", &C::setFontInfo);
  c.addMethod("measureChar", &C::measureChar);
  c.addMethod("measureText", &C::measureText);
  c.addMethod("initFreeTypeDefaultFontFromFile", &C::initFreeTypeDefaultFontFromFile);
  c.addMethod("initFreeTypeDefaultFontFromBuffer", &C::initFreeTypeDefaultFontFromBuffer);
  c.addMethod("setFontFaceFromUrl", &C::setFontFaceFromUrl);
  c.addMethod("setFontFaceFromBuffer", &C::setFontFaceFromBuffer);
  c.addMethod("removeFont", &C::removeFont);
  c.addMethod("_getTextBitmapData", &C::getTextBitmapData);
  c.addMethod("scale", &C::scale);
  // getInstance creates the canvas here when none is alive.
  c.exportAsGlobalObject("_morixTextCanvas", getInstance());
}

// Deleting null does nothing, and the destructor empties g_instance, so the next getInstance
// builds a new canvas.
void JSTextMemoryCanvas::deleteLeftOver() { delete g_instance.load(); }

JSTextMemoryCanvas* JSTextMemoryCanvas::getInstance() {
  JSTextMemoryCanvas* instance = g_instance.load();
  // The constructor stores the new object in g_instance itself, so no assignment is needed here.
  if (!instance) instance = new JSTextMemoryCanvas();
  return instance;
}

JSTextMemoryCanvas* JSTextMemoryCanvas::instanceIfAny() { return g_instance.load(); }

JSTextMemoryCanvas::JSTextMemoryCanvas() {
  g_instance = this;
  m_render.setSystemFontProvider(&m_systemFont);
  // getTextBitmapData writes through this pointer even when no font was set and the renderer has
  // not drawn yet.
  m_bitmap.pixels = m_render.pixels()->data();
  reportExternalMemory(kTextMemoryCanvasMemoryHint);
}

JSTextMemoryCanvas::~JSTextMemoryCanvas() {
  JSTextMemoryCanvas* self = this;
  // Clears the pointer only while it still names this canvas; a newer one stays registered.
  g_instance.compare_exchange_strong(self, nullptr);
}

void JSTextMemoryCanvas::setFontInfo(std::string text) {
  // The lookup must come before the move, which empties text.
  m_fontInfo = m_fontInfos.getFontInfo(text.c_str());
  m_fontText = std::move(text);
}

JSValueRef JSTextMemoryCanvas::measureChar(int32_t code) {
  if (!m_fontInfo) {
    JM_LOG_WARN("JSMemoryCanvas::measureText 没有设置FontInfo");
    return numbersObject({{"width", 0}});
  }
  int width = 0, height = 0;
  m_render.measureChar(*m_fontInfo, static_cast<uint32_t>(code), &width, &height);
  return numbersObject({{"width", double(width)}});
}

JSValueRef JSTextMemoryCanvas::measureText(std::string text) {
  JMTextExtents e;
  // Without a font the extents keep their defaults, so the script still gets all seven fields,
  // each 0.
  if (m_fontInfo) m_render.measureText(*m_fontInfo, text.c_str(), e);
  return numbersObject({{"width", e.width},
                        {"inkLeft", e.inkLeft},
                        {"inkRight", e.inkRight},
                        {"inkAscent", e.inkAscent},
                        {"inkDescent", e.inkDescent},
                        {"fontAscent", e.fontAscent},
                        {"fontDescent", e.fontDescent}});
}

bool JSTextMemoryCanvas::initFreeTypeDefaultFontFromFile(std::string paths) {
  return m_render.initDefaultFont(paths.c_str());
}

bool JSTextMemoryCanvas::initFreeTypeDefaultFontFromBuffer(JSValueRef data) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), data, &bytes, &length)) return false;
  return m_render.initDefaultFontFromBuffer(bytes, length);
}

// A font file is a file the game reads: a path outside the game's reach
// fails as a missing file does.
bool JSTextMemoryCanvas::setFontFaceFromUrl(std::string name, std::string path) {
  auto allowed = JMFsSandbox::check("JSTextMemoryCanvas::setFontFaceFromUrl", path.c_str(),
                                    JMFsSandbox::Access::Read);
  // The renderer opens the path the check returned, not the one the script passed.
  return allowed && m_render.setFontFaceFromFile(name.c_str(), allowed->c_str());
}

bool JSTextMemoryCanvas::setFontFaceFromBuffer(std::string name, JSValueRef data) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), data, &bytes, &length)) return false;
  return m_render.setFontFaceFromBuffer(name.c_str(), bytes, length);
}

bool JSTextMemoryCanvas::removeFont(std::string name) { return m_render.removeFont(name.c_str()); }

JSValueRef JSTextMemoryCanvas::getTextBitmapData(std::string text, int32_t colour,
                                                 int32_t strokeSize, int32_t strokeColour) {
  if (m_fontInfo) {
    // Colours arrive as signed numbers and the cast keeps their bits: -1 becomes 0xFFFFFFFF.
    m_render.getTextBitmapData(text.c_str(), m_bitmap, static_cast<uint32_t>(colour), *m_fontInfo,
                               strokeSize, static_cast<uint32_t>(strokeColour), m_scaleX,
                               m_scaleY);
  } else {
    // With no font the result is one pixel of value 0, written into the shared buffer, so an
    // earlier line's first pixel is overwritten too.
    m_bitmap.width = 1;
    m_bitmap.height = 1;
    m_bitmap.pixels[0] = 0;
  }
  auto* info = new JSTextBitmapInfo(m_bitmap.width, m_bitmap.height, m_render.pixels());
  JSObjectRef object = JSCClass<JSTextBitmapInfo>::getInstance().wrapObject(info);
  // When wrapping fails no script object holds info, so it is freed here and null is returned.
  if (!object) delete info;
  return object;
}

void JSTextMemoryCanvas::scale(double scaleX, double scaleY) {
  // The factors stay in force for later drawn lines until changed; the measuring calls do not use
  // them.
  m_scaleX = scaleX;
  m_scaleY = scaleY;
}

} // namespace zelo
