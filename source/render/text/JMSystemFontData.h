#pragma once
// The system font as the bytes of a standalone font file. On Linux that is
// the Simplified Chinese face of Noto Sans CJK, taken out of its collection
// (table directory, checksums, 4-byte padding); WenQuanYi Micro Hei when
// Noto is absent, DejaVu Sans (Latin only) last.
// Thread: any; each call uses its own FreeType library.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

// Empty when none of the fonts can be read.
std::vector<uint8_t> iosGetSystemFontData();

// A font file holding every table of the face, in the order the face lists
// them; empty for a face without tables.
std::vector<uint8_t> fontDataForFace(FT_Face face);

// Where to look, in order: file, the face's family name ("" for face 0).
struct JMSystemFontChoice {
  std::string path;
  std::string family;
};
const std::vector<JMSystemFontChoice>& systemFontChoices();

} // namespace zelo
