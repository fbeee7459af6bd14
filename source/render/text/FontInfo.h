#pragma once
// One font description per distinct CSS-like font text, parsed once.
// Style and weight are kept but not drawn; the renderer reads the family,
// the pixel size and the underline decoration.
// Thread: script (parsing); read-only afterwards.
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class FontInfo {
public:
  static constexpr int kFamilyCapacity = 66; // 65 bytes and the terminator

  // Takes the next id and fills the fields from the text.
  void parse(const char* text);
  // The family part of a text, from the family's first character on; the
  // family names come back split at ','.
  static void parseFamily(const char* text, std::vector<std::string>& families,
                          int32_t* extraValue, uint32_t* extraColour, int16_t* decoration,
                          uint32_t* decorationColour);

  int32_t id = 0;
  int16_t style = 0; // 0 normal, 1 italic, 2 oblique
  int16_t weight = 400;
  int16_t size = 16;
  int32_t extraValue = 0;
  uint32_t extraColour = 0;     // 0xAARRGGBB
  int16_t decoration = 0;       // 1: underline
  uint32_t decorationColour = 0; // 0xAARRGGBB
  char family[kFamilyCapacity] = "Arial";

private:
  void applyToken(int state, const char* start, int length);
  void setFamily(const std::string& name);
};

} // namespace zelo
