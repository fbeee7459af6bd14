#pragma once
// The height a text needs when laid out in whole lines at a width, measured
// with FreeType on the system's user-interface font (WenQuanYi Micro Hei,
// which covers Chinese; DejaVu Sans otherwise). Lines break at "\n", and a
// line wider than the width breaks after its last blank that fits, or
// between characters when there is none. Thread: any; no state.
#include <string>

namespace zelo {

class JMTextHeight {
public:
  // width <= 0: no wrapping. Pixels, rounded up.
  static float measure(const std::string& text, float width, float fontSize);
};

} // namespace zelo
