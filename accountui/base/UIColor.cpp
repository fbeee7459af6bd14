/*
 * Converts packed integers and hexadecimal text into float colour components, and components into
 * CSS text or a GdkRGBA. The one-argument fromHexValue settles the alpha and hands over to the
 * two-argument form; the short and text forms work out their components themselves. Nothing is
 * kept between calls.
 */
#include "UIColor.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zelo {

UIColor UIColor::fromHexValue(uint32_t value, float alpha) {
  return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
          static_cast<float>((value >> 8) & 0xFF) / 255.0f,
          static_cast<float>(value & 0xFF) / 255.0f, alpha};
}

UIColor UIColor::fromHexValue(uint32_t value) {
  // A zero top byte counts as opaque: 0xF0F0F0 gets alpha 1, 0x80FF0000 gets 128/255. Alpha 0
  // therefore needs the two-argument form.
  uint32_t alphaBits = (value >> 24) & 0xFF;
  return fromHexValue(value, alphaBits ? static_cast<float>(alphaBits) / 255.0f : 1.0f);
}

UIColor UIColor::fromShortHexValue(uint32_t value, float alpha) {
  // Dividing a digit by 15 equals doubling it and dividing by 255: 8/15 is 0x88/255.
  return {static_cast<float>((value >> 8) & 0xF) / 15.0f, static_cast<float>((value >> 4) & 0xF) / 15.0f,
          static_cast<float>(value & 0xF) / 15.0f, alpha};
}

UIColor UIColor::colorWithHexString(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string digits = text.substr(begin, end - begin);
  std::transform(digits.begin(), digits.end(), digits.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (digits.size() >= 6) {
    // The digits are upper case by now, so "0x" matches too.
    if (digits.rfind("0X", 0) == 0) digits.erase(0, 2);
    if (digits.rfind("#", 0) == 0) digits.erase(0, 1);
  }
  if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) {
        return std::isxdigit(c) != 0;
      }))
    return clearColor();
  auto pair = [&digits](size_t at) {
    return static_cast<float>(std::stoul(digits.substr(at, 2), nullptr, 16)) / 255.0f;
  };
  return {pair(0), pair(2), pair(4), 1};
}

std::string UIColor::css() const {
  char text[64];
  // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5, then 128.
  snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", static_cast<int>(red * 255 + 0.5f),
           static_cast<int>(green * 255 + 0.5f), static_cast<int>(blue * 255 + 0.5f), alpha);
  return text;
}

void UIColor::toGdk(GdkRGBA& out) const {
  out.red = red;
  out.green = green;
  out.blue = blue;
  out.alpha = alpha;
}

} // namespace zelo
