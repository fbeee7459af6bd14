#pragma once
// A font of the screens: the system's sans-serif face at a size in points
// and a weight.
//
// Thread: any.
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace zelo {

struct UIFont {
  double size = 17;
  int weight = 400; // 400 regular, 500 medium, 700 bold

  static UIFont systemFontOfSize(double size) { return {size, 400}; }
  static UIFont boldSystemFontOfSize(double size) { return {size, 700}; }
  static UIFont systemFontOfSize(double size, int weight) { return {size, weight}; }

  // The size of the text in this font: one line, or wrapped at wrapWidth
  // when it is above 0.
  struct Size {
    double width;
    double height;
  };
  Size measure(const std::string& text, double wrapWidth = 0) const;

  // A new description the caller frees.
  PangoFontDescription* pango() const;
  bool operator==(const UIFont&) const = default;
};

} // namespace zelo
