// The FreeType line renderer over the installed fonts: sizes, strokes,
// underlines, fallbacks and clipping (AddressSanitizer watches every write).
#include "JMFreeTypeFontRender.h"
#include "JMIOSFreeType.h"
#include "JMEngineEnv.h"
#include "JMSystemFontData.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "TextPng.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace zelo::test {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr uint32_t kWhite = 0xFFFFFF;

// Reads the file as raw bytes. A file that cannot be opened gives an empty vector, so callers see
// a size of 0 rather than an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FontInfo font(const char* text) {
  FontInfo info;
  info.parse(text);
  return info;
}

// Gives each test its own renderer without any font. A test must load a default font before it
// draws, and faces it registers do not reach the next test.
class Renderer : public testing::Test {
protected:
  // Parses the font text anew on each call and passes the one scale for both scale arguments.
  // Colours here are laid out like the pixels, with red in the low byte, unlike the "#aarrggbb"
  // colours inside the font text.
  JMTextBitmap draw(const char* text, const char* fontText, int stroke = 0,
                    uint32_t colour = kWhite, uint32_t strokeColour = 0, double scale = 1) {
    JMTextBitmap bitmap;
    m_render.getTextBitmapData(text, bitmap, colour, font(fontText), stroke, strokeColour, scale,
                               scale);
    return bitmap;
  }
  // Rows follow each other without padding, coverage is in the top byte and red in the lowest. The
  // coordinates are not checked, so callers keep them inside the bitmap.
  uint32_t pixel(const JMTextBitmap& b, int x, int y) { return b.pixels[size_t(y) * b.width + x]; }
  // Columns and rows that hold any coverage.
  void inkBox(const JMTextBitmap& b, int* left, int* top, int* right, int* bottom) {
    *left = b.width, *top = b.height, *right = -1, *bottom = -1;
    // A bitmap without ink leaves right and bottom at -1, with left and top at the full width and
    // height.
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (pixel(b, x, y) >> 24) {
          *left = std::min(*left, x), *right = std::max(*right, x);
          *top = std::min(*top, y), *bottom = std::max(*bottom, y);
        }
  }
  // Copies the pixels into a picture. On a little-endian machine a pixel's low byte comes first in
  // memory, so the bytes are already in the order R, G, B, A.
  Picture picture(const JMTextBitmap& b) {
    Picture p{b.width, b.height, {}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(b.pixels);
    p.rgba.assign(bytes, bytes + size_t(b.width) * b.height * 4);
    return p;
  }

  JMFreeTypeFontRender m_render;
  ScratchDir m_dir;
};

TEST_F(Renderer, SystemFontDrawsLatinAndSimplifiedChineseWithStrokeAndUnderline) {
  setEngineCacheDir(m_dir.path());
  JMIOSFreeType provider;
  m_render.setSystemFontProvider(&provider);
  // No path is given, so the font has to come from the provider set just before. In the other
  // order there would be nothing to load.
  ASSERT_TRUE(m_render.initDefaultFont(""));
  JMTextBitmap plain = draw("Hello 你好", "24px Arial 0 #0 1 #ffff0000");
  JMTextBitmap stroked = draw("Hello 你好", "24px Arial 0 #0 1 #ffff0000", 2, 0xFFFFFF, 0x0000FF);
  // A stroke of 2 adds two pixels on each of the four sides, hence 4 to both width and height.
  EXPECT_EQ(stroked.width, plain.width + 4);
  EXPECT_EQ(stroked.height, plain.height + 4);
  Picture picture = this->picture(stroked);
  EXPECT_EQ(goldenMismatch("hello_stroke2_underline", picture, m_dir.path()), "");
  // The underline in the decoration colour (red lands in the low byte).
  int underlined = 0;
  // Adds one for each row of column 3 that holds the opaque decoration colour. "#ffff0000" in the
  // font text turns into 0xFF0000FF because red moves to the low byte.
  for (int y = 0; y < stroked.height; ++y) underlined += pixel(stroked, 3, y) == 0xFF0000FFu;
  EXPECT_GE(underlined, 1);
  // The system font file is written once and then loaded as it is.
  EXPECT_GT(fileBytes(provider.getIOSFontTTFPath()).size(), 1000000u);
}

TEST(SystemFont, IsTheSimplifiedChineseFaceAsAStandaloneFont) {
  std::vector<uint8_t> bytes = iosGetSystemFontData();
  ASSERT_GT(bytes.size(), 12u);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // FreeType reads from the caller's memory without copying it, so bytes must outlive the face.
  ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "Noto Sans CJK SC");
  EXPECT_NE(FT_Get_Char_Index(face, 0x4F60), 0u); // 你
  // The font header stores its numbers with the high byte first: the table count at offset 4 and
  // the search range at offset 6. The range is 16 times the largest power of two not above the
  // count. Ten tables would give 128, which is at most 160, while its double, 256, is above it.
  uint16_t n = uint16_t(bytes[4] << 8 | bytes[5]);
  uint16_t searchRange = uint16_t(bytes[6] << 8 | bytes[7]);
  EXPECT_EQ(n, face->num_faces > 0 ? n : 0);
  EXPECT_LE(searchRange, n * 16);
  EXPECT_GT(searchRange * 2, n * 16);
  // The face goes before the library that owns it, since closing the library destroys any faces
  // left.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// DejaVu Sans has no glyph for this character, so its width must equal that of a question mark,
// and the log names the code in hex. A tab has to match a space both when drawn and when measured,
// or layout and picture would disagree.
TEST_F(Renderer, MissingCharacterDrawsAQuestionMarkAndTabASpace) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  LogCapture log;
  JMTextBitmap missing = draw("你", "20px Arial");
  int missingWidth = missing.width;
  JMTextBitmap question = draw("?", "20px Arial");
  EXPECT_EQ(missingWidth, question.width);
  EXPECT_TRUE(log.contains("Cannot find the specified character in all fonts:4f60"));
  int tab = draw("a\tb", "20px Arial").width;
  EXPECT_EQ(tab, draw("a b", "20px Arial").width);
  int width = 0, height = 0;
  m_render.measureChar(font("20px Arial"), '\t', &width, &height);
  int space = 0;
  m_render.measureChar(font("20px Arial"), ' ', &space, &height);
  EXPECT_EQ(width, space);
}

TEST_F(Renderer, CharactersAboveTheBasicPlaneAreLookedUpByTheirFullCode) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  LogCapture log;
  // A lookup cut to 16 bits would ask for U+D538 and log a missing character, so silence shows
  // that the full code was used.
  draw("\xF0\x9D\x94\xB8", "20px Arial"); // U+1D538, whose low 16 bits name no glyph here
  EXPECT_FALSE(log.contains("Cannot find"));
}

// Refused lines give the same 1 by 1 bitmap as an empty text, so callers need no special case for
// a missing picture. The log tells the two apart, and it is cleared between cases so that each
// refusal has to log its own message.
TEST_F(Renderer, EmptyAndTooBigLinesGiveOneEmptyPixel) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  JMTextBitmap empty = draw("", "20px Arial");
  EXPECT_EQ(empty.width, 1);
  EXPECT_EQ(empty.height, 1);
  EXPECT_EQ(pixel(empty, 0, 0), 0u);
  LogCapture log;
  JMTextBitmap wide = draw(std::string(200, 'W').c_str(), "40px Arial");
  EXPECT_EQ(wide.width * wide.height, 1);
  EXPECT_TRUE(log.contains("Font is too big"));
  log.clear();
  JMTextBitmap tall = draw("W", "600px Arial");
  EXPECT_EQ(tall.width * tall.height, 1);
  EXPECT_TRUE(log.contains("Font is too big"));
  log.clear();
  // The length of the text is the strain here, not the size of the font: 300000 control characters
  // in one line.
  JMTextBitmap marks = draw(std::string(300000, '\x01').c_str(), "20px Arial");
  EXPECT_EQ(marks.width * marks.height, 1);
  EXPECT_TRUE(log.contains("Font is too big"));
  log.clear();
  // 20 times 1e300 fits no integer, so the size has to be refused without relying on a converted
  // pixel count.
  JMTextBitmap scaled = draw("W", "20px Arial", 0, kWhite, 0, 1e300);
  EXPECT_EQ(scaled.width * scaled.height, 1);
  EXPECT_TRUE(log.contains("Font is too big"));
}

TEST_F(Renderer, StrokeGrowsTheBoxAndIsCappedAtFour) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  JMTextBitmap plain = draw("Ag", "20px Arial");
  int w = plain.width, h = plain.height;
  // 4 is the largest stroke, and both 7 and -1 end up as 4. All three therefore add 2 * 4 = 8 to
  // each dimension.
  for (int stroke : {4, 7, -1}) {
    JMTextBitmap b = draw("Ag", "20px Arial", stroke);
    EXPECT_EQ(b.width, w + 8) << stroke;
    EXPECT_EQ(b.height, h + 8) << stroke;
  }
  // Glyphs move by the stroke; the interior is opaque in the text colour.
  int l0, t0, r0, b0, l2, t2, r2, b2;
  inkBox(draw("l", "20px Arial"), &l0, &t0, &r0, &b0);
  JMTextBitmap stroked = draw("l", "20px Arial", 2, 0x00FF00, 0xFF0000);
  inkBox(stroked, &l2, &t2, &r2, &b2);
  // The glyph moves right and down by 2 while its outline reaches 2 back, so the left and top
  // edges stay. At the right and bottom the two add up to 4.
  EXPECT_EQ(l2, l0);
  EXPECT_EQ(t2, t0);
  EXPECT_EQ(r2, r0 + 4);
  EXPECT_EQ(b2, b0 + 4);
  EXPECT_EQ(pixel(stroked, (l2 + r2) / 2, (t2 + b2) / 2), 0xFF00FF00u);
}

TEST_F(Renderer, UnderlineMovesDownByTwiceTheStroke) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  // Finds the first row whose leftmost pixel is the pure decoration red. The text is white and the
  // stroke black, so only the underline can match. Without a match it gives -1.
  auto underlineRow = [&](const JMTextBitmap& b) {
    for (int y = 0; y < b.height; ++y)
      if (pixel(b, 0, y) == 0xFF0000FFu) return y;
    return -1;
  };
  int plain = underlineRow(draw("__", "20px Arial 0 #0 1 #ffff0000"));
  int stroked = underlineRow(draw("__", "20px Arial 0 #0 1 #ffff0000", 2));
  ASSERT_GE(plain, 0);
  // A stroke of 2 moves the line by 4: as much as the box grows in total, not just the 2 added at
  // the top.
  EXPECT_EQ(stroked, plain + 4);
}

TEST_F(Renderer, ColourIsPremultipliedByCoverage) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  JMTextBitmap b = draw("O", "30px Arial", 0, 0x4080FF);
  int partial = 0;
  for (int i = 0; i < b.width * b.height; ++i) {
    uint32_t p = b.pixels[i], a = p >> 24;
    // Each channel is scaled by the coverage and cut to a whole number. At alpha 128 the factor is
    // about 0.502, so 0x80 becomes 64 and 0x40 becomes 32.
    float f = a / 255.0f;
    EXPECT_EQ(p & 0xFF, uint32_t(f * 0xFF));
    EXPECT_EQ((p >> 8) & 0xFF, uint32_t(f * 0x80));
    EXPECT_EQ((p >> 16) & 0xFF, uint32_t(f * 0x40));
    // Counts the half-covered pixels. At alpha 0 or 255 the products are trivial, so without such
    // edge pixels the loop would prove little.
    partial += a > 0 && a < 255;
  }
  EXPECT_GT(partial, 0);
}

TEST_F(Renderer, GlyphsReachingOutsideTheLineAreClipped) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  // A negative bearing first, stacked marks above the ascender, a descender
  // under a line with a big stroke; nothing may be written outside.
  const char* texts[] = {"j", "\xC5\xBF\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81",
                         "a\xCC\xB2\xCC\xB2\xCC\xB2\xCC\xB2\xCC\xB2", "gjpqy"};
  for (const char* text : texts)
    for (int stroke : {0, 1, 4}) {
      JMTextBitmap b = draw(text, "30px Arial 0 #0 1 #ff00ff00", stroke, 0xFFFFFF, 0x808080);
      // The limits hold for the final bitmap, with stroke and underline included. The writes
      // themselves are judged by the memory checker, not by these expectations.
      EXPECT_LE(b.width, JMFreeTypeFontRender::kMaxWidth);
      EXPECT_LE(b.height, JMFreeTypeFontRender::kMaxHeight);
    }
}

TEST_F(Renderer, ScaleMultipliesTheRenderedSize) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  JMTextBitmap one = draw("Hi", "20px Arial");
  int w = one.width, h = one.height;
  JMTextBitmap two = draw("Hi", "20px Arial", 0, kWhite, 0, 2);
  // Glyph sizes and advances are rounded at each scale on their own, so doubling may miss by a
  // pixel or two.
  EXPECT_NEAR(two.width, 2 * w, 2);
  EXPECT_NEAR(two.height, 2 * h, 2);
}

TEST_F(Renderer, DefaultFontsLoadOnceAndABufferReplacesThem) {
  std::string paths = kDejaVu + "|/nonexistent/font.ttf";
  // Paths are separated by "|". One missing file makes the call return false, yet the face that
  // did load stays in use.
  EXPECT_FALSE(m_render.initDefaultFont(paths.c_str()));
  EXPECT_EQ(m_render.defaultFaceCount(), 1u);
  // Returns true for a path that does not exist, because a default face is already loaded and the
  // path is not tried.
  EXPECT_TRUE(m_render.initDefaultFont("/nonexistent/font.ttf"));
  EXPECT_EQ(m_render.defaultFaceCount(), 1u);
  int before = draw("W", "20px Arial").width;
  std::vector<uint8_t> bold = fileBytes(kDejaVuBold);
  // A buffer replaces the default faces even when it turns out not to be a font: the call fails
  // and no default face is left. A caller has to load another before drawing.
  EXPECT_FALSE(m_render.initDefaultFontFromBuffer("not a font", 10));
  EXPECT_EQ(m_render.defaultFaceCount(), 0u);
  ASSERT_TRUE(m_render.initDefaultFontFromBuffer(bold.data(), bold.size()));
  bold.assign(bold.size(), 0); // the renderer keeps its own copy
  EXPECT_EQ(m_render.defaultFaceCount(), 1u);
  // Same size as before: the new face is sized at once and draws.
  int after = draw("W", "20px Arial").width;
  EXPECT_GT(after, 0);
  EXPECT_NE(after, before);
}

TEST_F(Renderer, NamedFacesAreChosenByFamilyAndReplacedByName) {
  ASSERT_TRUE(m_render.initDefaultFont(kDejaVu.c_str()));
  // The family is not registered yet, so this is the width in the default face. The steps below
  // compare against it to tell which face was used.
  int regular = draw("WWW", "20px Title").width;
  // A failed load registers nothing under the name, so the next call starts from a clean state.
  EXPECT_FALSE(m_render.setFontFaceFromFile("Title", "/nonexistent.ttf"));
  ASSERT_TRUE(m_render.setFontFaceFromFile("Title", kDejaVu.c_str()));
  std::vector<uint8_t> bold = fileBytes(kDejaVuBold);
  // The same name again replaces the regular face. The wider bold letters show that the new one is
  // used.
  ASSERT_TRUE(m_render.setFontFaceFromBuffer("Title", bold.data(), bold.size()));
  int boldWidth = draw("WWW", "20px Title").width;
  EXPECT_GT(boldWidth, regular);
  EXPECT_EQ(draw("WWW", "20px Other").width, regular);
  // The first removal finds the face and the second has nothing left to remove. After that the
  // family falls back to the default face.
  EXPECT_TRUE(m_render.removeFont("Title"));
  EXPECT_FALSE(m_render.removeFont("Title"));
  EXPECT_EQ(draw("WWW", "20px Title").width, regular);
}

} // namespace
} // namespace zelo::test
