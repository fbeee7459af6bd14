/*
 * Turns a CSS-like font text into the fields of a FontInfo. parse applies the tokens of FontToken
 * one by one until the family is reached, then hands the rest of the text to parseFamily. That
 * peels up to four trailing words off the right end and splits what remains at commas; only the
 * first family name is stored.
 */
#include "FontInfo.h"

#include "FontToken.h"
#include "JMNumberParse.h"
#include "JMTextUtil.h"

#include <atomic>
#include <cstring>

namespace zelo {

namespace {

std::atomic<int32_t> nextFontId{0};

// An 'x' is not accepted, so "Arial 0x10" ends the scan inside its last word and stays a family
// name as a whole.
bool isWordChar(char c) {
  return c == '#' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The digits of a weight or size token, without the spaces before them.
std::string digitsOf(const char* start, int length) {
  std::string digits;
  for (int i = 0; i < length && start[i] != '\0'; ++i) {
    if (start[i] >= '0' && start[i] <= '9') digits += start[i];
    else if (!digits.empty()) break;
  }
  return digits;
}

// Where a family ends (exclusive) and which positions of the backward scan
// count, as the scan of the trailing words decides.
struct TrailingScan {
  size_t familyEnd;
  std::vector<size_t> marks; // word end, space before it, word end, ...
};

// For "Arial 0 #ff0000 1 #00ff00" the marks are 24, 17, 16, 15, 14, 7, 6, 5 and the family ends at
// 5. The eighth mark stops the scan, so a fifth word would stay in the family.
TrailingScan scanTrailingWords(const std::string& text) {
  std::vector<size_t> marks;
  bool inWord = false;
  for (size_t i = text.size(); i-- > 1;) {
    char c = text[i];
    if (isWordChar(c)) {
      if (!inWord) marks.push_back(i);
      inWord = true;
    } else if (c == ' ') {
      if (inWord) marks.push_back(i);
      inWord = false;
      if (marks.size() == 8) return {i, marks};
    } else {
      // A hexadecimal-looking tail glued to the name ("Serif", "Arial#ff")
      // is part of the family, not a trailing word.
      if (inWord) {
        size_t end = marks.back() + 1;
        marks.pop_back();
        return {end, marks};
      }
      return {i + 1, marks};
    }
  }
  if (marks.size() <= 1) return {text.size(), {}};
  // Reached when the text holds only word characters and spaces. In "Face 1" the marks are 5, 4,
  // 3; the last belongs to the family itself, and dropping it leaves one pair and a family end of
  // 4.
  marks.pop_back();
  size_t last = marks.back();
  return {text[last] == ' ' ? last : last + 1, marks};
}

} // namespace

void FontInfo::parse(const char* text) {
  id = nextFontId++;
  style = 0;
  weight = 400;
  size = 16;
  FontToken tokens(text);
  for (;;) {
    const char* start = nullptr;
    int length = 0;
    int state = tokens.getToken(&start, &length);
    // Without a family the name stays as it was, "Arial" in a fresh object.
    if (state == FontToken::kEnd) return;
    if (state == FontToken::kFamily) {
      std::vector<std::string> families;
      parseFamily(start, families, &extraValue, &extraColour, &decoration, &decorationColour);
      if (!families.empty()) setFamily(families.front());
      return;
    }
    applyToken(state, start, length);
  }
}

void FontInfo::applyToken(int state, const char* start, int length) {
  switch (state) {
  case FontToken::kItalic: style = 1; break;
  case FontToken::kOblique: style = 2; break;
  case FontToken::kBold:
  case FontToken::kBolder: weight = 700; break;
  case FontToken::kNumber: {
    std::string digits = digitsOf(start, length);
    // Only the hundreds count: 650 becomes 600, and a number that is not three digits long becomes
    // 400.
    weight = digits.size() == 3 ? static_cast<int16_t>((digits[0] - '0') * 100) : 400;
    break;
  }
  case FontToken::kSmall: size = 13; break;
  case FontToken::kSmaller:
  case FontToken::kMedium:
  case FontToken::kLarger:
  case FontToken::kPercent: size = 16; break;
  case FontToken::kLarge: size = 19; break;
  case FontToken::kPixels: {
    std::string digits = digitsOf(start, length);
    // A pixel token is reached only through a digit, so stoi never gets an empty string, and three
    // digits always fit int16_t. 1000px falls back to 16.
    size = digits.size() <= 3 ? static_cast<int16_t>(std::stoi(digits)) : 16;
    break;
  }
  default: break;
  }
}

void FontInfo::parseFamily(const char* text, std::vector<std::string>& families,
                           int32_t* extraValue, uint32_t* extraColour, int16_t* decoration,
                           uint32_t* decorationColour) {
  families.clear();
  std::string remainder = text ? text : "";
  TrailingScan scan = scanTrailingWords(remainder);
  if (scan.marks.size() % 2 == 0) {
    // Pairs from the right: (end, space before); read left to right.
    int field = 0;
    // The leftmost word is field 0 however many there are, so "Arial 5" sets only extraValue.
    for (size_t k = scan.marks.size() / 2; k-- > 0; ++field) {
      size_t end = scan.marks[2 * k], space = scan.marks[2 * k + 1];
      std::string word = remainder.substr(space + 1, end - space);
      if (field == 0) *extraValue = static_cast<int32_t>(parseIntAuto(word.c_str()));
      else if (field == 1) *extraColour = parseColorString(word.c_str());
      else if (field == 2) *decoration = static_cast<int16_t>(parseIntAuto(word.c_str()));
      else *decorationColour = parseColorString(word.c_str());
    }
  }
  std::string familyText = remainder.substr(0, scan.familyEnd);
  std::vector<char*> pieces;
  splitInPlace(pieces, familyText.data(), ',');
  for (size_t i = 0; i < pieces.size(); ++i)
    if (i == 0 || pieces[i][0] != '\0') families.emplace_back(pieces[i]);
}

void FontInfo::setFamily(const std::string& name) {
  // Cut at a character boundary: a continuation byte never starts the cut.
  size_t length = name.size();
  // With 22 characters of three bytes each, 66 bytes in all, the cut moves from 65 back to 63 and
  // keeps 21 whole characters.
  if (length > kFamilyCapacity - 1) {
    length = kFamilyCapacity - 1;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  memcpy(family, name.data(), length);
  family[length] = '\0';
}

} // namespace zelo
