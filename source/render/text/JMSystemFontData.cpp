/*
 * Rebuilds one face of an installed font as a standalone font file in memory. iosGetSystemFontData
 * tries the choices in order: openFace finds the face, fontDataForFace copies its tables behind a
 * new directory, and the first non-empty result ends the search. The FreeType library lives only
 * for the call, and faces are released before it, so the returned bytes depend on neither. A
 * program that is stopping gets an empty result from the face search or the table copy.
 */
#include "JMSystemFontData.h"

#include "JMLog.h"
#include "JMProgramStop.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstring>

namespace zelo {

namespace {

void putU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The wrapping sum of big-endian words over the padded length.
uint32_t tableChecksum(const uint8_t* data, size_t paddedLength) {
  // paddedLength must be a multiple of 4, since each step reads four bytes.
  uint32_t sum = 0;
  for (size_t i = 0; i < paddedLength; i += 4)
    sum += (uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) |
           (uint32_t(data[i + 2]) << 8) | uint32_t(data[i + 3]);
  return sum;
}

struct Table {
  FT_ULong tag;
  FT_ULong length;
};

std::vector<Table> tablesOf(FT_Face face) {
  std::vector<Table> tables;
  for (FT_UInt i = 0;; ++i) {
    FT_ULong tag = 0, length = 0;
    if (FT_Sfnt_Table_Info(face, i, &tag, &length) != 0) break;
    tables.push_back({tag, length});
  }
  return tables;
}

// The face of the file whose family is family, or face 0 for "".
FT_Face openFace(FT_Library library, const JMSystemFontChoice& choice) {
  // Face index -1 only asks how many faces the file holds; the probe is closed before the real
  // search.
  FT_Face probe = nullptr;
  if (FT_New_Face(library, choice.path.c_str(), -1, &probe) != 0) return nullptr;
  FT_Long count = probe->num_faces;
  FT_Done_Face(probe);
  for (FT_Long index = 0; index < count && !programStopping(); ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, choice.path.c_str(), index, &face) != 0) continue;
    // A match goes to the caller, who must release it before the library; other faces are closed
    // here.
    if (choice.family.empty() || (face->family_name && choice.family == face->family_name))
      return face;
    FT_Done_Face(face);
  }
  return nullptr;
}

} // namespace

const std::vector<JMSystemFontChoice>& systemFontChoices() {
  static const std::vector<JMSystemFontChoice> choices = {
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
      {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ""},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
  };
  return choices;
}

std::vector<uint8_t> fontDataForFace(FT_Face face) {
  std::vector<Table> tables = tablesOf(face);
  if (tables.empty()) return {};
  uint32_t n = static_cast<uint32_t>(tables.size());
  size_t total = 12 + 16 * size_t(n);
  bool cff = false;
  for (const Table& t : tables) {
    // Lengths round up to 4, so a 5-byte table takes 8.
    total += (t.length + 3) & ~FT_ULong(3);
    cff = cff || t.tag == TTAG_CFF;
  }
  std::vector<uint8_t> out(total, 0);
  uint32_t power = 1, log2 = 0;
  // Finds the largest power of two not above n. Ten tables give power 8 and log2 3, so the search
  // fields below become 128, 3 and 32.
  while (power * 2 <= n) {
    power *= 2;
    ++log2;
  }
  if (cff) memcpy(out.data(), "OTTO", 4);
  else putU32(out, 0, 0x00010000);
  putU16(out, 4, n);
  putU16(out, 6, power * 16);
  putU16(out, 8, log2);
  putU16(out, 10, n * 16 - power * 16);
  size_t at = 12 + 16 * size_t(n);
  for (uint32_t i = 0; i < n; ++i) {
    // Megabytes a loaded machine copies for seconds: a stopping program
    // draws its last text without them rather than hold its stop.
    if (programStopping()) return {};
    FT_ULong length = tables[i].length;
    size_t record = 12 + 16 * size_t(i);
    putU32(out, record, static_cast<uint32_t>(tables[i].tag));
    // A skipped table keeps zero checksum, offset and length in its record, and at stays put, so
    // the next table takes its space.
    if (length == 0 || FT_Load_Sfnt_Table(face, tables[i].tag, 0, out.data() + at, &length) != 0)
      continue; // a table that cannot be copied counts with length 0
    size_t padded = (length + 3) & ~FT_ULong(3);
    putU32(out, record + 4, tableChecksum(out.data() + at, padded));
    putU32(out, record + 8, static_cast<uint32_t>(at));
    putU32(out, record + 12, static_cast<uint32_t>(length));
    at += padded;
  }
  // Skipped tables were counted in total; this cuts off the space they left.
  out.resize(at);
  return out;
}

std::vector<uint8_t> iosGetSystemFontData() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::vector<uint8_t> bytes;
  const auto& choices = systemFontChoices();
  for (size_t i = 0; i < choices.size() && bytes.empty(); ++i) {
    FT_Face face = openFace(library, choices[i]);
    if (!face) continue;
    bytes = fontDataForFace(face);
    FT_Done_Face(face);
    // Only the last choice triggers the warning, and only once it has produced data.
    if (!bytes.empty() && i + 1 == choices.size())
      JM_LOG_WARN("iosGetSystemFontData: no CJK font installed, Latin text only (%s)",
                  choices[i].path.c_str());
  }
  FT_Done_FreeType(library);
  return bytes;
}

} // namespace zelo
