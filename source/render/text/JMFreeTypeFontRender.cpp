/*
 * Measures and rasterises single lines of text with FreeType. Each character is looked up in the
 * selected named face first and then in the default faces. getTextBitmapData collects one
 * JMCharBitmap per character, checks the size of the line and only then lets renderLine compose
 * it, with drawStroked for outlined text. Its results share one pixel buffer, so a bitmap holds
 * only until the next call. m_currentFace is a bare pointer to a face owned by m_namedFaces and is
 * cleared before that face can be closed.
 */
#include "JMFreeTypeFontRender.h"

#include "JMFileUtil.h"
#include "JMFontFamilyMatch.h"
#include "JMLog.h"
#include "JMTextUtil.h"
#include "JMUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace zelo {

namespace {

constexpr int kMaxPixelSize = 1024; // any line at this size is too big anyway
// A longer text holds more than 16384 characters (six bytes at most each):
// too many for one line, and splitting it would only spend memory.
constexpr size_t kMaxTextBytes = 6 * 16384;

// FreeType's 16.16 and 26.6 values to whole pixels, halves up.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Cuts the fraction off: size 16 at scale 1.3 gives 20.8 and is drawn at 20. The limit is applied
// before the cast, so a huge scale cannot overflow the int.
int scaledSize(int size, double scale) {
  double v = std::trunc(size * scale);
  if (!(v > 0)) return 0; // NaN and negatives too
  return static_cast<int>(std::min(v, double(kMaxPixelSize)));
}

uint32_t channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// The pixel of colour at coverage c: channels premultiplied, alpha = c.
uint32_t premultiplied(uint32_t colour, uint32_t c) {
  // The alpha of colour plays no part: at coverage 128 a channel of 100 becomes 50 and the pixel's
  // alpha is 128.
  float f = static_cast<float>(c) / 255.0f;
  return (c << 24) | (uint32_t(f * channel(colour, 16)) << 16) |
         (uint32_t(f * channel(colour, 8)) << 8) | uint32_t(f * channel(colour, 0));
}

// Computed once per colour, so drawing a pixel is a lookup instead of three float products.
struct CoverageTable {
  uint32_t value[256];
  explicit CoverageTable(uint32_t colour) {
    for (uint32_t c = 0; c < 256; ++c) value[c] = premultiplied(colour, c);
  }
};

// The common answer for empty, undecodable and oversized text: one transparent pixel, so the size
// is never zero. bitmap.pixels must already point at the buffer.
void oneEmptyPixel(JMTextBitmap& bitmap) {
  bitmap.width = 1;
  bitmap.height = 1;
  bitmap.pixels[0] = 0;
}

void copyCoverage(const FT_Bitmap& source, JMCharBitmap& out) {
  out.width = static_cast<int32_t>(source.width);
  out.rows = static_cast<int32_t>(source.rows);
  // A glyph without 8-bit grey pixels, such as a blank one with no buffer, becomes zero coverage
  // of the same size.
  if (source.pixel_mode != FT_PIXEL_MODE_GRAY || !source.buffer) {
    out.coverage.assign(size_t(out.width) * out.rows, 0);
    return;
  }
  out.coverage.resize(size_t(out.width) * out.rows);
  int pitch = source.pitch;
  for (int y = 0; y < out.rows; ++y) {
    // A negative pitch is read as rows stored bottom up, so row 0 of the copy comes from the last
    // row in memory. Copying only width bytes drops any padding at the end of a row.
    const uint8_t* row = pitch >= 0 ? source.buffer + size_t(y) * pitch
                                    : source.buffer + size_t(out.rows - 1 - y) * size_t(-pitch);
    memcpy(out.coverage.data() + size_t(y) * out.width, row, out.width);
  }
}

} // namespace

JMFreeTypeFontRender::JMFreeTypeFontRender()
    : m_pixels(std::make_shared<Pixels>(size_t(kMaxWidth) * kMaxHeight)),
      m_strokePlane(size_t(kMaxStrokeBox) * kMaxStrokeBox) {
  // A null library makes both load functions return null, so later calls fail quietly instead of
  // using it.
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

JMFreeTypeFontRender::~JMFreeTypeFontRender() {
  // The faces have to be closed while the library still exists; left to the member destructors,
  // FT_Done_Face would run after FT_Done_FreeType.
  m_namedFaces.clear();
  m_defaultFaces.clear();
  if (m_library) FT_Done_FreeType(m_library);
}

// FreeType opens the file again itself, with a blocking open: only once it
// is known to be a file.
FT_Face JMFreeTypeFontRender::loadFontFile(const char* path) {
  FT_Face face = nullptr;
  int fd = openFileToRead(path);
  if (fd < 0) return nullptr;
  close(fd);
  if (!m_library || FT_New_Face(m_library, path, 0, &face) != 0) return nullptr;
  // FT_Get_Char_Index then takes Unicode code points, which is what faceFor passes.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return face;
}

// The bytes must outlive the face, so the callers hand their copy to the JMFontFace that owns it.
FT_Face JMFreeTypeFontRender::loadFontMemory(const uint8_t* bytes, size_t length) {
  FT_Face face = nullptr;
  if (!m_library || !bytes || length == 0 ||
      FT_New_Memory_Face(m_library, bytes, static_cast<FT_Long>(length), 0, &face) != 0)
    return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return face;
}

void JMFreeTypeFontRender::applySize(FT_Face face) {
  // Sizes are in 1/64 pixel or point units, and FreeType takes a zero width or height as equal to
  // the other.
  if (face) FT_Set_Char_Size(face, m_charWidth, m_charHeight, m_hRes, m_vRes);
}

// A face added after a size was set gets that size at once; otherwise the
// next line at the same size would find it unsized and draw nothing.
void JMFreeTypeFontRender::appendDefaultFace(std::unique_ptr<JMFontFace> face) {
  if (m_charWidth != 0 || m_charHeight != 0) applySize(face->face());
  m_defaultFaces.push_back(std::move(face));
}

bool JMFreeTypeFontRender::initDefaultFont(const char* paths) {
  // Default faces that are already loaded are kept, and paths is then not looked at.
  if (!m_defaultFaces.empty()) return true;
  if (paths && *paths) {
    std::string text = paths;
    std::vector<char*> parts;
    // The order of the paths is the order in which faceFor searches the faces.
    splitInPlace(parts, text.data(), '|');
    for (char* path : parts) {
      if (*path == '\0') continue;
      FT_Face face = loadFontFile(path);
      if (!face) return false;
      appendDefaultFace(std::make_unique<JMFontFace>(face, std::vector<uint8_t>()));
    }
    return true;
  }
  if (!m_provider) return false;
  FT_Face face = loadFontFile(m_provider->getIOSFontTTFPath().c_str());
  if (!face) {
    // The provider's font file could not be loaded, so it is asked to write one, and that path is
    // tried once.
    std::string written = m_provider->wirteIOSFontTTF();
    if (written.empty() || !(face = loadFontFile(written.c_str()))) return false;
  }
  appendDefaultFace(std::make_unique<JMFontFace>(face, std::vector<uint8_t>()));
  return true;
}

bool JMFreeTypeFontRender::initDefaultFontFromBuffer(const void* bytes, size_t length) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A failed load therefore leaves no default face. m_currentFace needs no reset, because it only
  // ever points to a named face.
  m_defaultFaces.clear();
  if (!bytes) return false;
  const uint8_t* start = static_cast<const uint8_t*>(bytes);
  std::vector<uint8_t> copy(start, start + length);
  FT_Face face = loadFontMemory(copy.data(), copy.size());
  if (!face) return false;
  // Moving the vector keeps its storage at the address FreeType reads from; a copy would leave the
  // face pointing at freed bytes.
  appendDefaultFace(std::make_unique<JMFontFace>(face, std::move(copy)));
  return true;
}

bool JMFreeTypeFontRender::setFontFaceFromFile(const char* name, const char* path) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  FT_Face face = loadFontFile(path);
  if (!face || !name) {
    // No JMFontFace owns the face yet, so it has to be closed by hand.
    if (face) FT_Done_Face(face);
    return false;
  }
  // Storing under a name already in use closes the old face, which may be the current one.
  m_currentFace = nullptr;
  m_namedFaces[name] = std::make_unique<JMFontFace>(face, std::vector<uint8_t>());
  return true;
}

bool JMFreeTypeFontRender::setFontFaceFromBuffer(const char* name, const void* bytes,
                                                 size_t length) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!bytes || !name) return false;
  const uint8_t* start = static_cast<const uint8_t*>(bytes);
  // The caller may free its bytes after the call, as the face reads from this copy.
  std::vector<uint8_t> copy(start, start + length);
  FT_Face face = loadFontMemory(copy.data(), copy.size());
  if (!face) return false;
  m_currentFace = nullptr;
  m_namedFaces[name] = std::make_unique<JMFontFace>(face, std::move(copy));
  return true;
}

bool JMFreeTypeFontRender::removeFont(const char* name) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!name) return false;
  auto found = m_namedFaces.find(name);
  if (found == m_namedFaces.end()) return false;
  // Tested before the erase, which closes the face.
  if (m_currentFace == found->second->face()) m_currentFace = nullptr;
  m_namedFaces.erase(found);
  return true;
}

bool JMFreeTypeFontRender::setCurrentFont(const char* name) {
  // On failure the current face stays null, and characters then come from the default faces alone.
  m_currentFace = nullptr;
  if (!name) return false;
  auto found = m_namedFaces.find(name);
  // Each name is looked up among the installed fonts at most once, since setCurrentFont runs for
  // every character drawn and a failed search would be repeated each time.
  if (found == m_namedFaces.end() && m_installedTried.insert(name).second) {
    std::string path = fontFileForFamily(name);
    // setFontFaceFromFile takes the mutex again while the measuring and drawing calls already hold
    // it, which is why the mutex is recursive.
    if (!path.empty() && setFontFaceFromFile(name, path.c_str())) found = m_namedFaces.find(name);
  }
  if (found == m_namedFaces.end()) return false;
  m_currentFace = found->second->face();
  return true;
}

void JMFreeTypeFontRender::setFontSize(int width, int height) {
  int32_t w = width * 64, h = height * 64;
  // The default faces already have this size, but the current face may have been selected since
  // and still carry another one.
  if (w == m_charWidth && h == m_charHeight) {
    applySize(m_currentFace);
    return;
  }
  m_charWidth = w;
  m_charHeight = h;
  applySize(m_currentFace);
  for (auto& face : m_defaultFaces) applySize(face->face());
}

// Finds a face holding the character and its glyph index there. The second attempt looks for '?'
// instead; null means that no face has even that.
FT_Face JMFreeTypeFontRender::faceFor(uint32_t code, FT_UInt* index, const char* method) {
  if (code == '\t') code = ' ';
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Index 0 is FreeType's missing glyph, so it counts as not found.
    if (m_currentFace && (*index = FT_Get_Char_Index(m_currentFace, code)) != 0)
      return m_currentFace;
    for (auto& face : m_defaultFaces)
      if ((*index = FT_Get_Char_Index(face->face(), code)) != 0) return face->face();
    if (attempt == 0)
      JM_LOG_WARN("JMFreeTypeFontRender::%s Cannot find the specified character in all fonts:%x",
                  method, code);
    code = '?';
  }
  return nullptr;
}

void JMFreeTypeFontRender::getMetric(uint32_t code, int* width, int* height) {
  *width = 0;
  *height = 0;
  FT_UInt index = 0;
  FT_Face face = faceFor(code, &index, "getMetric");
  if (!face) return;
  // A face that was never given a size fails here, so setFontSize has to come first.
  FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP);
  if (error == FT_Err_Invalid_Size_Handle) {
    JM_LOG_ERROR("JMFreeTypeFontRender::getMetric Not set font size yet");
    return;
  }
  if (error != 0) return;
  *width = static_cast<int>(face->glyph->advance.x >> 6);
  *height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
}

void JMFreeTypeFontRender::getBitmapData(uint32_t code, JMCharBitmap& out) {
  // Every early return leaves this empty character, which takes no room in the line and draws
  // nothing.
  out = JMCharBitmap();
  FT_UInt index = 0;
  FT_Face face = faceFor(code, &index, "getBitmapData");
  if (!face) return;
  FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
  if (error == FT_Err_Invalid_Size_Handle) {
    JM_LOG_ERROR("JMFreeTypeFontRender::getBitmapData Not set font size yet");
    return;
  }
  if (error != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return;
  const FT_Size_Metrics& m = face->size->metrics;
  out.advance = static_cast<int32_t>(slot->advance.x >> 6);
  out.lineHeight = static_cast<int32_t>((m.ascender - m.descender) >> 6);
  out.left = slot->bitmap_left;
  // Turns a distance above the baseline into one below the top of the line: with an ascender of 15
  // and a bitmap_top of 12, the first row is 3.
  out.top = static_cast<int32_t>(m.ascender >> 6) - slot->bitmap_top;
  int16_t thickness =
      static_cast<int16_t>(roundHalfUp(FT_MulFix(face->underline_thickness, m.y_scale) / 64.0));
  // At small sizes the thickness can round to 0, and the underline would vanish.
  out.underlineThickness = std::max<int32_t>(thickness, 1);
  // FreeType gives positions below the baseline as negative, so subtracting moves the line down:
  // ascender 15 and position -2 give row 17.
  out.underlineRow = static_cast<int16_t>(roundHalfUp(m.ascender / 64.0)) -
                     static_cast<int16_t>(
                         roundHalfUp(FT_MulFix(face->underline_position, m.y_scale) / 64.0));
  copyCoverage(slot->bitmap, out);
}

void JMFreeTypeFontRender::measureChar(const FontInfo& info, uint32_t code, int* width,
                                       int* height) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  setCurrentFont(info.family);
  // The zero height follows the width, so the pixels are square.
  setFontSize(std::clamp<int>(info.size, 0, kMaxPixelSize), 0);
  getMetric(code, width, height);
}

// The face whose ascent and descent stand for the whole font in measureText, even when single
// characters come from other faces.
FT_Face JMFreeTypeFontRender::primaryFace() const {
  if (m_currentFace) return m_currentFace;
  return m_defaultFaces.empty() ? nullptr : m_defaultFaces.front()->face();
}

void JMFreeTypeFontRender::measureText(const FontInfo& info, const char* text,
                                       JMTextExtents& out) {
  out = JMTextExtents();
  size_t length = text ? strlen(text) : 0;
  if (length == 0 || length > kMaxTextBytes) return;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  setCurrentFont(info.family);
  setFontSize(std::clamp<int>(info.size, 0, kMaxPixelSize), 0);
  FT_Face primary = primaryFace();
  if (primary && primary->size) {
    out.fontAscent = primary->size->metrics.ascender / 64.0;
    // The descender is negative below the baseline; the result is a positive distance.
    out.fontDescent = -primary->size->metrics.descender / 64.0;
  }
  std::vector<std::string> parts;
  splitUtf8Chars(text, static_cast<int>(length), parts);
  double pen = 0, left = 0, right = 0, top = 0, bottom = 0;
  bool inked = false;
  for (const std::string& part : parts) {
    uint32_t code = 0;
    FT_UInt index = 0;
    if (utf8DecodeChar(part.data(), part.size(), &code) == 0) continue;
    FT_Face face = faceFor(code, &index, "measureText");
    // Without hinting the outline is not fitted to the pixel grid, so the extents keep their
    // fractions.
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // A blank such as a space moves the pen but must not widen the ink box.
    if (m.width > 0 && m.height > 0) {
      double x0 = pen + m.horiBearingX / 64.0, y0 = m.horiBearingY / 64.0;
      left = inked ? std::min(left, x0) : x0;
      right = inked ? std::max(right, x0 + m.width / 64.0) : x0 + m.width / 64.0;
      top = inked ? std::max(top, y0) : y0;
      bottom = inked ? std::min(bottom, y0 - m.height / 64.0) : y0 - m.height / 64.0;
      inked = true;
    }
    // This advance is in 16.16 pixels, so fractions add up along the line instead of being rounded
    // per character.
    pen += face->glyph->linearHoriAdvance / 65536.0;
  }
  out.width = pen;
  if (!inked) return;
  // Positive when ink reaches left of the starting point: a left edge of -1.5 gives 1.5.
  out.inkLeft = -left;
  out.inkRight = right;
  out.inkAscent = top;
  out.inkDescent = -bottom;
}

void JMFreeTypeFontRender::getTextBitmapData(const char* text, JMTextBitmap& bitmap,
                                             uint32_t colour, const FontInfo& info,
                                             int strokeSize, uint32_t strokeColour,
                                             double scaleX, double scaleY) {
  bitmap.pixels = m_pixels->data();
  uint32_t stroke = std::min(static_cast<uint32_t>(strokeSize), kMaxStroke);
  if (!text || !*text) return oneEmptyPixel(bitmap);
  size_t length = strlen(text);
  if (length > kMaxTextBytes) {
    JM_LOG_WARN("Font is too big");
    return oneEmptyPixel(bitmap);
  }
  std::vector<std::string> parts;
  splitUtf8Chars(text, static_cast<int>(length), parts);
  std::vector<JMCharBitmap> chars(parts.size());
  int64_t advances = 0;
  int32_t lineHeight = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    uint32_t code = 0;
    if (utf8DecodeChar(parts[i].data(), parts[i].size(), &code) == 0) return oneEmptyPixel(bitmap);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The mutex is released between characters, so another call may have changed the font or size,
    // and both are set again each time.
    setCurrentFont(info.family);
    setFontSize(scaledSize(info.size, scaleX), scaledSize(info.size, scaleY));
    getBitmapData(code, chars[i]);
    advances += chars[i].advance;
    lineHeight = std::max(lineHeight, chars[i].lineHeight);
    // The sum already exceeds kMaxWidth, so the check after the loop is certain to reject the
    // line.
    if (advances > kMaxWidth) break; // too big already; the rest need not be drawn
  }
  // The stroke adds room on both sides: advances of 100 with a stroke of 2 give a width of 104.
  // 64-bit sums cannot overflow here.
  int64_t width = advances + 2 * int64_t(stroke), height = int64_t(lineHeight) + 2 * stroke;
  if (height > kMaxHeight || width > kMaxWidth || width < 0) {
    JM_LOG_WARN("Font is too big");
    return oneEmptyPixel(bitmap);
  }
  bitmap.width = static_cast<int32_t>(width);
  bitmap.height = static_cast<int32_t>(height);
  renderLine(chars, bitmap, colour, info, stroke, strokeColour);
}

void JMFreeTypeFontRender::renderLine(std::vector<JMCharBitmap>& chars, JMTextBitmap& bitmap,
                                      uint32_t colour, const FontInfo& info, uint32_t stroke,
                                      uint32_t strokeColour) {
  const int W = bitmap.width, H = bitmap.height;
  uint32_t* pixels = bitmap.pixels;
  // The buffer still holds the previous text, and drawStroked takes a zero pixel as one not yet
  // drawn.
  std::fill(pixels, pixels + size_t(W) * H, 0u);
  CoverageTable table(colour);
  // 0xAARRGGBB to red in the low byte, alpha kept.
  uint32_t d = info.decorationColour;
  // 0xFF112233 becomes 0xFF332211.
  uint32_t underline = (d & 0xFF00FF00u) | ((d >> 16) & 0xFF) | ((d & 0xFF) << 16);
  int pen = 0;
  for (const JMCharBitmap& ch : chars) {
    if (stroke == 0) {
      for (int y = 0; y < ch.rows; ++y) {
        int py = ch.top + y;
        if (py < 0 || py >= H) continue;
        const uint8_t* row = ch.coverage.data() + size_t(y) * ch.width;
        uint32_t* out = pixels + size_t(py) * W;
        // Clips the columns to the bitmap: with the pen at 0 and a bearing of -2, drawing starts
        // at column 2 of the glyph.
        int x0 = std::max(0, -(pen + ch.left)), x1 = std::min(ch.width, W - (pen + ch.left));
        for (int x = x0; x < x1; ++x) out[pen + ch.left + x] = table.value[row[x]];
      }
    } else if (!drawStroked(ch, pen, stroke, colour, strokeColour, bitmap)) {
      JM_LOG_WARN("Font is too big");
      return oneEmptyPixel(bitmap);
    }
    if (info.decoration == 1) {
      // Outlined text puts the underline lower by twice the stroke: row 17 with a stroke of 2
      // becomes 21.
      int first = ch.underlineRow + 2 * int(stroke);
      for (int y = std::max(first, 0); y < std::min(first + ch.underlineThickness, H); ++y)
        for (int x = std::max(pen, 0); x < std::min(pen + ch.advance, W); ++x)
          pixels[size_t(y) * W + x] = underline;
    }
    pen += ch.advance;
  }
}

// Draws one character with its outline: the stroke plane is built first, then laid on empty
// pixels, and the glyph goes on top, s pixels in from the box corner. stroke must be above zero,
// because the offset loops advance by it.
bool JMFreeTypeFontRender::drawStroked(const JMCharBitmap& ch, int pen, uint32_t stroke,
                                       uint32_t colour, uint32_t strokeColour,
                                       JMTextBitmap& bitmap) {
  const int s = static_cast<int>(stroke);
  const int boxW = ch.width + 2 * s, boxH = ch.rows + 2 * s;
  // m_strokePlane holds kMaxStrokeBox squared entries, so a larger box would run past its end.
  if (boxW > kMaxStrokeBox || boxH > kMaxStrokeBox) return false;
  const int W = bitmap.width, H = bitmap.height;
  uint32_t* pixels = bitmap.pixels;
  uint16_t* plane = m_strokePlane.data();
  std::fill(plane, plane + size_t(boxW) * boxH, uint16_t(0));
  for (int y = 0; y < ch.rows; ++y)
    for (int x = 0; x < ch.width; ++x) {
      uint16_t c = ch.coverage[size_t(y) * ch.width + x];
      if (c == 0) continue;
      // The outline is the sum of eight copies of the glyph, shifted by s in each direction,
      // without the centre one. A sum reaches at most 8 * 255 = 2040, which fits 16 bits.
      for (int dy = 0; dy <= 2 * s; dy += s)
        for (int dx = 0; dx <= 2 * s; dx += s)
          if (dx != s || dy != s) plane[size_t(y + dy) * boxW + (x + dx)] += c;
    }
  CoverageTable table(strokeColour);
  for (int y = 0; y < boxH; ++y) {
    int py = ch.top + y;
    if (py < 0 || py >= H) continue;
    for (int x = 0; x < boxW; ++x) {
      int px = pen + ch.left + x;
      if (px < 0 || px >= W) continue;
      uint32_t& out = pixels[size_t(py) * W + px];
      // Only empty pixels take the stroke, so it does not cover the character before it where
      // their boxes overlap.
      if (out == 0) out = table.value[std::min<uint32_t>(plane[size_t(y) * boxW + x], 255)];
    }
  }
  for (int y = 0; y < ch.rows; ++y) {
    int py = ch.top + s + y;
    if (py < 0 || py >= H) continue;
    for (int x = 0; x < ch.width; ++x) {
      int px = pen + ch.left + s + x;
      uint32_t c = ch.coverage[size_t(y) * ch.width + x];
      if (c == 0 || px < 0 || px >= W) continue;
      float e = static_cast<float>(c) / 255.0f;
      // Mixes text over stroke colour into an opaque pixel: at coverage 128, channels of 200 and
      // 100 give 150. Pixels with no coverage were skipped and keep the stroke.
      uint32_t value = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8)
        value |= uint32_t(e * channel(colour, shift) + (1 - e) * channel(strokeColour, shift))
                 << shift;
      pixels[size_t(py) * W + px] = value;
    }
  }
  return true;
}

} // namespace zelo
