#pragma once
// A line's measures as a 2D canvas reports them, in fractional pixels from
// the pen's start on the baseline: the advance, the ink box (left and
// ascent positive leftwards and upwards) and the font's own ascent and
// descent.

namespace zelo {

struct JMTextExtents {
  double width = 0;
  double inkLeft = 0;
  double inkRight = 0;
  double inkAscent = 0;
  double inkDescent = 0;
  double fontAscent = 0;
  double fontDescent = 0;
};

} // namespace zelo
