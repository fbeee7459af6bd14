/*
 * Masks by character position, and finds numbers inside longer text by scanning for digit runs and
 * passing those of phone length to the same mask.
 */
#include "BXPhoneMask.h"

#include <cctype>

namespace zelo {

namespace {

// Byte offset of the character with the given index, or the text's size.
size_t offsetOfChar(const std::string& text, size_t index) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == index) return i;
  }
  return text.size();
}

} // namespace

// Short input is not refused: for "12" both offsets are the text's size, giving "12****".
std::string BXPhoneMask::mask(const std::string& phone) {
  return phone.substr(0, offsetOfChar(phone, 3)) + "****" + phone.substr(offsetOfChar(phone, 7));
}

std::string BXPhoneMask::maskInText(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == i) {
      out += text[i++];
      continue;
    }
    std::string run = text.substr(i, end - i);
    // A run of 12 digits, such as a longer id, is copied whole.
    out += run.size() == 11 ? mask(run) : run;
    i = end;
  }
  return out;
}

} // namespace zelo
