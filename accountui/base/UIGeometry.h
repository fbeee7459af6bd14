#pragma once
// Points, sizes, rectangles and edge insets of the screens, in points (one
// point is one pixel of the host window).
namespace zelo {

struct CGPoint {
  double x = 0;
  double y = 0;
};

struct CGSize {
  double width = 0;
  double height = 0;
};

struct CGRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  CGPoint origin() const { return {x, y}; }
  CGSize size() const { return {width, height}; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double midX() const { return x + width / 2; }
  double midY() const { return y + height / 2; }
  bool operator==(const CGRect&) const = default;
};

inline CGRect CGRectMake(double x, double y, double width, double height) {
  return {x, y, width, height};
}

struct UIEdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};

} // namespace zelo
