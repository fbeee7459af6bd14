/*
 * Tracks the button's centre, look and last move through a drag. touchMoved follows the finger
 * once it has gone far enough; endDo then picks an edge with checkingDirection, and startAnimation
 * docks the button there or leaves it free. Status 0 lets the centre rest on an edge, while status
 * 1 pulls it inward, so the status has to change before a docking position is stored.
 */
#include "JMHelperBtnGeometry.h"

#include <cmath>

namespace zelo {

namespace {

constexpr double kEdge = 60;
constexpr double kHalf = 30;
constexpr double kPointsPerSecond = 600;
constexpr double kDockSeconds = 0.1;

// Distances are taken in double and kept in single precision, so the
// thresholds below compare the same figures the button always compared.
float distance(JMHelperBtnGeometry::Point a, JMHelperBtnGeometry::Point b) {
  return static_cast<float>(std::hypot(a.x - b.x, a.y - b.y));
}

} // namespace

JMHelperBtnGeometry::JMHelperBtnGeometry(double windowWidth, double windowHeight)
    : m_width(windowWidth), m_height(windowHeight), m_center{windowWidth, kHalf + kHeight / 2} {
  setStatus(0);
  recordScreenStatus();
}

void JMHelperBtnGeometry::setWindowSize(double windowWidth, double windowHeight) {
  // Exact comparison works because docking stores the window size itself; it must run before
  // m_width changes. From 800 to 1000 wide, a centre at 800 moves to 1000 and one at 700 stays.
  if (m_center.x == m_width) m_center.x = windowWidth;
  if (m_center.y == m_height) m_center.y = windowHeight;
  m_width = windowWidth;
  m_height = windowHeight;
  m_center.x = std::fmin(std::fmax(m_center.x, 0), m_width);
  m_center.y = std::fmin(std::fmax(m_center.y, 0), m_height);
  recordScreenStatus();
}

bool JMHelperBtnGeometry::touchMoved(double x, double y, Move& move) {
  if (m_touchCount == 0) {
    m_touchCount = 1;
    return false;
  }
  if (m_touchCount == 1) {
    // The first event only arms the drag; later ones are ignored until the finger is 30 points
    // from the centre, and after that every move counts until endDo.
    if (distance(m_center, {x, y}) < kHalf) return false;
    m_touchCount = 2;
  }
  if (m_alpha == 0.5) {
    m_alpha = 0.51;
    m_image = "bx_suIcon_center.png";
    m_insets = {};
  }
  m_isMoving = true;
  m_btnAnimations = None;
  starMoveToCenter({x, y});
  move = m_lastMove;
  return true;
}

bool JMHelperBtnGeometry::endDo() {
  m_touchCount = 0;
  recordScreenStatus();
  if (!m_isMoving) return true;
  m_isMoving = false;
  m_btnAnimations = checkingDirection();
  startAnimation(m_btnAnimations);
  return false;
}

void JMHelperBtnGeometry::setStatus(int status) {
  m_status = status;
  moveWhenTouchToChangesStatus();
}

JMHelperBtnGeometry::Edge JMHelperBtnGeometry::checkingDirection() const {
  const double cx = m_center.x;
  const double cy = m_center.y;
  const float dR = static_cast<float>(m_width - cx);
  const float dB = static_cast<float>(m_height - cy);
  // In a corner the nearer edge wins: far from the bottom, dR 40 with cy 20 gives Top, with cy 50
  // gives Right.
  if (dR <= kEdge) {
    if (dB < dR) return Bottom;
    return cy >= dR ? Right : Top;
  }
  if (cx <= kEdge) {
    if (cy < cx) return Top;
    return cx > dB ? Bottom : Left;
  }
  if (dB < kEdge) return Bottom;
  return cy < kEdge ? Top : None;
}

void JMHelperBtnGeometry::recordScreenStatus() {
  m_screenFlag = m_height > m_width ? 1 : 0;
  moveWhenTouchToChangesStatus();
}

void JMHelperBtnGeometry::moveWhenTouchToChangesStatus() {
  if (m_status != 1) return;
  // Each test sees the centre the last one left, so a corner (0, 0) goes to (60, 0) and then (60,
  // 60).
  if (m_center.x == 0) starMoveToCenter({kEdge, m_center.y});
  if (m_center.x == m_width) starMoveToCenter({m_width - kEdge, m_center.y});
  if (m_center.y == m_height) starMoveToCenter({m_center.x, m_height - kEdge});
  if (m_center.y == 0) starMoveToCenter({m_center.x, kEdge});
}

void JMHelperBtnGeometry::startAnimation(int edge) {
  if (edge == None) {
    setStatus(1);
    return;
  }
  setStatus(0);
  Point to = m_center;
  switch (edge) {
  case Left:
    // With a bottom inset in a wide window the button stays whole, 60 points in.
    if (m_bottomInset && m_screenFlag == 0) {
      to.x = kEdge;
      m_center = to;
      setStatus(1);
    } else {
      to.x = 0;
      dockHalfHidden("bx_suIcon_left.png", {0, kHalf, 0, 0});
    }
    break;
  case Top:
    if (m_screenFlag == 1) {
      to.y = kEdge;
      m_btnAnimations = None;
      m_center = to;
      setStatus(1);
    } else {
      to.y = 0;
    }
    break;
  case Right:
    to.x = m_width;
    dockHalfHidden("bx_suIcon_right.png", {0, 0, 0, kHalf});
    break;
  case Bottom:
    to.y = m_height;
    break;
  default:
    break;
  }
  m_center = to;
  m_lastMove = {to, kDockSeconds};
}

void JMHelperBtnGeometry::starMoveToCenter(Point to) {
  // Measured before the centre is overwritten; 150 points take 0.25 seconds.
  m_lastMove = {to, distance(m_center, to) / kPointsPerSecond};
  m_center = to;
}

void JMHelperBtnGeometry::dockHalfHidden(const char* image, Insets insets) {
  m_alpha = 0.5;
  m_image = image;
  m_insets = insets;
}

} // namespace zelo
