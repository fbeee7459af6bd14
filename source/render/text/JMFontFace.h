#pragma once
// A loaded FreeType face and, for a face made from memory, the bytes it
// reads (FreeType keeps pointing into them). Closing the face frees both.
// Thread: script.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace zelo {

class JMFontFace {
public:
  JMFontFace(FT_Face face, std::vector<uint8_t> bytes) : m_face(face), m_bytes(std::move(bytes)) {}
  ~JMFontFace() { FT_Done_Face(m_face); }
  JMFontFace(const JMFontFace&) = delete;
  JMFontFace& operator=(const JMFontFace&) = delete;

  FT_Face face() const { return m_face; }

private:
  FT_Face m_face;
  std::vector<uint8_t> m_bytes;
};

} // namespace zelo
