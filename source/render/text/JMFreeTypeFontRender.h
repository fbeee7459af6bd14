#pragma once
// Draws a line of text with FreeType into the one text pixel buffer: the
// default faces (fallbacks, in order), faces registered under a name or
// installed under a family name, one colour premultiplied by coverage, an
// optional stroke of 1 to 4 pixels and an optional underline. Every write
// is clipped to the line's box.
//
// Thread: script. The recursive mutex is held around each character's face
// selection, sizing and glyph fetch, around measureChar and around the
// named-face table's changes.
#include "FontInfo.h"
#include "JMCharBitmap.h"
#include "JMFontFace.h"
#include "JMIOSFTInterface.h"
#include "JMTextBitmap.h"
#include "JMTextExtents.h"
#include "JMZeroPageAllocator.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelo {

class JMFreeTypeFontRender {
public:
  static constexpr int kMaxWidth = 2048;
  static constexpr int kMaxHeight = 512;
  static constexpr int kMaxStrokeBox = 512;
  static constexpr uint32_t kMaxStroke = 4;
  // Sized for the largest line, mostly never written: see JMZeroPageAllocator.
  using Pixels = std::vector<uint32_t, JMZeroPageAllocator<uint32_t>>;

  JMFreeTypeFontRender();
  ~JMFreeTypeFontRender();
  JMFreeTypeFontRender(const JMFreeTypeFontRender&) = delete;
  JMFreeTypeFontRender& operator=(const JMFreeTypeFontRender&) = delete;

  void setSystemFontProvider(JMIOSFTInterface* provider) { m_provider = provider; }
  // paths: font files separated by '|', or "" for the system font.
  bool initDefaultFont(const char* paths);
  bool initDefaultFontFromBuffer(const void* bytes, size_t length);
  bool setFontFaceFromFile(const char* name, const char* path);
  bool setFontFaceFromBuffer(const char* name, const void* bytes, size_t length);
  bool removeFont(const char* name);
  bool setCurrentFont(const char* name);
  void setFontSize(int width, int height);
  void getMetric(uint32_t code, int* width, int* height);
  void getBitmapData(uint32_t code, JMCharBitmap& out);
  void measureChar(const FontInfo& info, uint32_t code, int* width, int* height);
  // Unhinted advances and ink of the glyphs that would draw the text.
  void measureText(const FontInfo& info, const char* text, JMTextExtents& out);
  void getTextBitmapData(const char* text, JMTextBitmap& bitmap, uint32_t colour,
                         const FontInfo& info, int strokeSize, uint32_t strokeColour,
                         double scaleX, double scaleY);

  FT_Face loadFontFile(const char* path);
  FT_Face loadFontMemory(const uint8_t* bytes, size_t length);

  // The text pixel buffer (2048 x 512); text bitmaps keep a weak reference.
  const std::shared_ptr<Pixels>& pixels() const { return m_pixels; }
  size_t defaultFaceCount() const { return m_defaultFaces.size(); }

private:
  // The face that draws code (tab as space, '?' when no face has it), or
  // null; index gets its glyph. method names the caller in the log.
  FT_Face faceFor(uint32_t code, FT_UInt* index, const char* method);
  void appendDefaultFace(std::unique_ptr<JMFontFace> face);
  void applySize(FT_Face face);
  FT_Face primaryFace() const;
  void renderLine(std::vector<JMCharBitmap>& chars, JMTextBitmap& bitmap, uint32_t colour,
                  const FontInfo& info, uint32_t stroke, uint32_t strokeColour);
  bool drawStroked(const JMCharBitmap& ch, int pen, uint32_t stroke, uint32_t colour,
                   uint32_t strokeColour, JMTextBitmap& bitmap);

  std::recursive_mutex m_mutex;
  int32_t m_charWidth = 0;  // 26.6
  int32_t m_charHeight = 0; // 26.6
  int32_t m_hRes = 72;
  int32_t m_vRes = 72;
  JMIOSFTInterface* m_provider = nullptr;
  FT_Library m_library = nullptr;
  std::vector<std::unique_ptr<JMFontFace>> m_defaultFaces;
  FT_Face m_currentFace = nullptr;
  std::unordered_map<std::string, std::unique_ptr<JMFontFace>> m_namedFaces;
  // Families looked up among the installed fonts, found or not: once each.
  std::unordered_set<std::string> m_installedTried;
  std::shared_ptr<Pixels> m_pixels;
  std::vector<uint16_t, JMZeroPageAllocator<uint16_t>> m_strokePlane;
};

} // namespace zelo
