/*
 * Turns text into a pixel height: UTF-8 is decoded into one list of glyph advances per paragraph,
 * the wrapped lines of each paragraph are counted, and the total is multiplied by a line height.
 * FreeType is opened and closed within each call. When no font can be loaded or scaled, sizes
 * estimated from fontSize stand in.
 */
#include "JMTextHeight.h"

#include "JMUtf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <vector>

namespace zelo {

namespace {

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

struct Glyph {
  uint32_t codePoint;
  double advance;
};

// Lines the characters of one paragraph take at the width.
int wrappedLines(const std::vector<Glyph>& glyphs, double width) {
  if (width <= 0) return 1;
  int lines = 1;
  double used = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The second test lets a character wider than the width stand alone, so a line holds at least
    // one character.
    if (used + glyphs[i].advance <= width || i == lineStart) {
      used += glyphs[i].advance;
      continue;
    }
    size_t breakAt = i;
    // With width 30 and advances of 10, "ab cd" overflows at "c"; the blank before it puts the
    // break at "c", and line two starts with 10 used.
    for (size_t j = i; j > lineStart; --j) {
      if (glyphs[j - 1].codePoint == ' ') {
        breakAt = j;
        break;
      }
    }
    ++lines;
    lineStart = breakAt;
    used = 0;
    for (size_t j = breakAt; j <= i; ++j) used += glyphs[j].advance;
  }
  return lines;
}

} // namespace

float JMTextHeight::measure(const std::string& text, float width, float fontSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  FT_Face face = nullptr;
  for (const char* file : kFontFiles) {
    if (FT_New_Face(library, file, 0, &face) == 0) break;
    face = nullptr;
  }
  double lineHeight = std::ceil(fontSize * 1.2);
  std::vector<std::vector<Glyph>> paragraphs(1);
  // FreeType takes 26.6 fixed point, so 13 becomes 832; at 72 dpi one point is one pixel.
  bool scaled = face && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(fontSize * 64), 72, 72) == 0;
  if (scaled) lineHeight = face->size->metrics.height / 64.0;
  for (size_t at = 0; at < text.size();) {
    uint32_t codePoint = 0;
    int used = utf8DecodeChar(text.data() + at, text.size() - at, &codePoint);
    // Stepping at least one byte keeps undecodable input from looping forever.
    at += used > 0 ? static_cast<size_t>(used) : 1;
    if (codePoint == '\n') {
      paragraphs.emplace_back();
      continue;
    }
    FT_Fixed advance = 0;
    if (!scaled || FT_Get_Advance(face, FT_Get_Char_Index(face, codePoint), FT_LOAD_DEFAULT, &advance) != 0) {
      // Advances are 16.16 fixed point; the fallback is one full font size per character.
      advance = static_cast<FT_Fixed>(fontSize * 65536);
    }
    paragraphs.back().push_back({codePoint, advance / 65536.0});
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  int lines = 0;
  for (const auto& glyphs : paragraphs) lines += wrappedLines(glyphs, width);
  return std::ceil(static_cast<float>(lines * lineHeight));
}

} // namespace zelo
