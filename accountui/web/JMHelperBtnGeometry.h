#pragma once
// Where the floating helper button sits and how it looks, as the drag, the
// release and the docking at a screen edge move it. Plain arithmetic on the
// button's centre in points, so the widget only mirrors it. Thread: main.
#include <string>

namespace zelo {

class JMHelperBtnGeometry {
public:
  enum Edge { Left = 0, Top = 1, Right = 2, Bottom = 3, None = 4 };
  struct Point {
    double x = 0;
    double y = 0;
  };
  // Image insets: the hidden half of a docked button is left empty.
  struct Insets {
    double top = 0, left = 0, bottom = 0, right = 0;
  };
  // A move the widget animates: the new centre over the duration.
  struct Move {
    Point to;
    double seconds = 0;
  };

  static constexpr double kWidth = 60;
  static constexpr double kHeight = 90;

  // The button starts docked at the right edge, its centre at (W, 75).
  JMHelperBtnGeometry(double windowWidth, double windowHeight);

  // The window changed size: the edges follow it, and a button docked at
  // the right or bottom edge stays docked there.
  void setWindowSize(double windowWidth, double windowHeight);
  // A bottom safe-area inset (a device with a home indicator).
  void setBottomSafeInset(bool hasInset) { m_bottomInset = hasInset; }

  // A finger move at (x, y) in the window; answers the move to animate,
  // or none when the move is ignored.
  bool touchMoved(double x, double y, Move& move);
  // The finger lifted: true when it was a tap (the user centre opens).
  bool endDo();
  void setStatus(int status);

  Edge checkingDirection() const;

  Point center() const { return m_center; }
  int status() const { return m_status; }
  int btnAnimations() const { return m_btnAnimations; }
  int screenFlag() const { return m_screenFlag; }
  double alpha() const { return m_alpha; }
  const std::string& image() const { return m_image; }
  Insets insets() const { return m_insets; }
  double windowWidth() const { return m_width; }
  double windowHeight() const { return m_height; }
  // The last animated move (a drag step, a docking or a show from an edge).
  const Move& lastMove() const { return m_lastMove; }

private:
  void recordScreenStatus();
  void moveWhenTouchToChangesStatus();
  void startAnimation(int edge);
  void starMoveToCenter(Point to);
  void dockHalfHidden(const char* image, Insets insets);

  double m_width;
  double m_height;
  bool m_bottomInset = false;
  Point m_center;
  int m_status = 0;
  int m_btnAnimations = None;
  int m_screenFlag = 0;
  bool m_isMoving = false;
  int m_touchCount = 0;
  double m_alpha = 0.5;
  std::string m_image = "bx_suIcon_right.png";
  Insets m_insets{0, 0, 0, 30};
  Move m_lastMove;
};

} // namespace zelo
