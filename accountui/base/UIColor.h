#pragma once
// Colours of the screens, with the hexadecimal constructors every screen
// uses ("#4988FD"). Components are single precision, 0 to 1.
//
// Thread: any; no state.
#include <cstdint>
#include <string>

typedef struct _GdkRGBA GdkRGBA;

namespace zelo {

struct UIColor {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;

  static UIColor clearColor() { return {0, 0, 0, 0}; }
  static UIColor blackColor() { return {0, 0, 0, 1}; }
  static UIColor whiteColor() { return {1, 1, 1, 1}; }
  static UIColor grayColor() { return {0.5f, 0.5f, 0.5f, 1}; }
  static UIColor redColor() { return {1, 0, 0, 1}; }
  static UIColor colorWithRGBA(float r, float g, float b, float a) { return {r, g, b, a}; }

  // Bits 16-23 red, 8-15 green, 0-7 blue.
  static UIColor fromHexValue(uint32_t value, float alpha);
  // As above; alpha from bits 24-31 when they are not 0, else 1.
  static UIColor fromHexValue(uint32_t value);
  // Three digits: bits 8-11 red, 4-7 green, 0-3 blue, each of 15.
  static UIColor fromShortHexValue(uint32_t value, float alpha);
  static UIColor fromShortHexValue(uint32_t value) { return fromShortHexValue(value, 1); }
  // "#RRGGBB" or "0XRRGGBB", any case, white space around; anything else
  // (three digits, eight digits with alpha) is the clear colour.
  static UIColor colorWithHexString(const std::string& text);

  // "rgba(r,g,b,a)" for CSS.
  std::string css() const;
  void toGdk(GdkRGBA& out) const;
  bool isClear() const { return alpha == 0; }
  bool operator==(const UIColor&) const = default;
};

} // namespace zelo
