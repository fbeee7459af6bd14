// A 20-character line of Latin and Chinese through the text renderer, and
// the same glyphs loaded, rendered and blitted by bare FreeType calls.
#include <benchmark/benchmark.h>

#include "FontInfo.h"
#include "JMFreeTypeFontRender.h"
#include "JMSystemFontData.h"
#include "JMUtf8.h"

#include <cstring>

namespace zelo::bench {
namespace {

// The four Chinese characters take three UTF-8 bytes each, so the line is 28 bytes long. A hex
// escape runs on over any hex digits after it, so a letter from a to f straight after one would
// change the text.
const char* kLine = "Hello \xE4\xBD\xA0\xE5\xA5\xBD World \xE4\xB8\x96\xE7\x95\x8C!!!"; // 20 characters
// Must agree with the 24px in the font text of BM_TextRendererLine, or the two benchmarks draw
// different sizes.
constexpr int kSize = 24;

// Loaded once and kept until exit. FreeType does not copy the memory a face is opened on, so the
// bytes have to outlive the face.
const std::vector<uint8_t>& systemFont() {
  static const std::vector<uint8_t> bytes = iosGetSystemFontData();
  return bytes;
}

// Steps by what utf8DecodeChar returns until the terminating zero, giving 20 codes for kLine.
std::vector<uint32_t> codesOf(const char* text) {
  std::vector<uint32_t> codes;
  while (*text) {
    uint32_t code = 0;
    text += utf8DecodeChar(text, &code);
    codes.push_back(code);
  }
  return codes;
}

void BM_TextRendererLine(benchmark::State& state) {
  JMFreeTypeFontRender render;
  const auto& bytes = systemFont();
  if (!render.initDefaultFontFromBuffer(bytes.data(), bytes.size())) {
    state.SkipWithError("no system font");
    return;
  }
  FontInfo info;
  info.parse("24px Arial");
  JMTextBitmap bitmap;
  for (auto _ : state) {
    render.getTextBitmapData(kLine, bitmap, 0xFFFFFF, info, 0, 0, 1, 1);
    benchmark::DoNotOptimize(bitmap.pixels[0]);
  }
  // 20 is the character count of kLine; change them together, here and in the other benchmark.
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TextRendererLine);

// What the renderer does at its least: per glyph, look it up, load and
// render it, and blit its coverage times the colour into a line buffer.
void BM_BareFreeTypeLine(benchmark::State& state) {
  FT_Library library;
  FT_Init_FreeType(&library);
  const auto& bytes = systemFont();
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
    state.SkipWithError("no system font");
    FT_Done_FreeType(library);
    return;
  }
  // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 24 * 64 = 1536 gives 24 pixels.
  FT_Set_Char_Size(face, kSize * 64, kSize * 64, 72, 72);
  std::vector<uint32_t> codes = codesOf(kLine);
  std::vector<uint32_t> line(2048 * 512);
  int ascender = int(face->size->metrics.ascender >> 6);
  // The descender is negative below the baseline, so subtracting it adds its depth. The shift
  // drops the 1/64 fractions.
  int height = int((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  constexpr int kStride = 2048;
  for (auto _ : state) {
    int pen = 0;
    for (uint32_t code : codes) {
      // Each load overwrites the face's one glyph slot, so the bitmap must be blitted before the
      // next character.
      FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
      const FT_Bitmap& b = face->glyph->bitmap;
      // bitmap_top counts up from the baseline while rows count down: ascender 22 and bitmap_top
      // 17 start the glyph on row 5.
      int left = pen + face->glyph->bitmap_left, top = ascender - face->glyph->bitmap_top;
      for (unsigned y = 0; y < b.rows; ++y) {
        int py = top + int(y);
        if (py < 0 || py >= height) continue;
        for (unsigned x = 0; x < b.width; ++x) {
          int px = left + int(x);
          if (px < 0 || px >= kStride) continue;
          uint32_t c = b.buffer[y * b.pitch + x];
          // White times coverage puts the same byte in all four channels, so 0x80 becomes
          // 0x80808080.
          line[size_t(py) * kStride + px] = (c << 24) | (c << 16) | (c << 8) | c;
        }
      }
      pen += int(face->glyph->advance.x >> 6);
    }
    benchmark::DoNotOptimize(line[0]);
    // Blanks the rows for the next pass inside the timed loop, with 8 pixels to spare for ink
    // beyond the pen.
    for (int y = 0; y < height; ++y)
      std::fill_n(line.begin() + size_t(y) * kStride, std::min(pen + 8, kStride), 0u);
  }
  state.SetItemsProcessed(state.iterations() * 20);
  // The face goes first, since FT_Done_FreeType also destroys the faces still open in the library.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_BareFreeTypeLine);

} // namespace
} // namespace zelo::bench

BENCHMARK_MAIN();
