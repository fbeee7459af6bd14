/*
 * Keeps the game's mask, the window's mask and the current device orientation, and derives from
 * them which way to turn. Requests only answer an orientation; the state changes when orientChange
 * is called with it. That call also swaps the engine's shared screenWidth and screenHeight.
 */
#include "JMScreenOrientation.h"

#include "JMEngineEnv.h"

#include <algorithm>

namespace zelo {

JMScreenOrientation::JMScreenOrientation(int mask, int screenWidth, int screenHeight)
    : m_mask(mask), m_small(std::min(screenWidth, screenHeight)),
      m_large(std::max(screenWidth, screenHeight)) {
  int width = screenWidth, height = screenHeight;
  startSize(mask, width, height);
  m_resolution[0] = width;
  m_resolution[1] = height;
}

void JMScreenOrientation::startSize(int mask, int& width, int& height) {
  int small = std::min(width, height), large = std::max(width, height);
  bool wide = width > height;
  bool landscape = (mask & kLandscapeMask) != 0, portrait = (mask & kPortraitMask) != 0;
  // With both aspects allowed the asked one stays: 960x640 under mask 30 is kept, while under mask
  // 6 it becomes 640x960.
  if (landscape && (wide || !portrait)) {
    width = large;
    height = small;
  } else if (portrait) {
    width = small;
    height = large;
  }
  // A mask without either bit leaves the size as asked: a view of no size
  // has nothing to draw on.
}

int JMScreenOrientation::setScreenOrientation(int code, int statusBarOrientation) {
  int turnTo = 0;
  switch (code) {
  case 0: m_mask = 8; turnTo = 3; break;
  case 1: m_mask = 2; turnTo = 1; break;
  case 2: case 4: case 10: m_mask = 30; break;
  case 6:
    m_mask = 24;
    // Turns only when the device is not landscape yet, so either landscape side is left as it
    // stands.
    if (!isLandscape(m_current)) turnTo = statusBarOrientation == 3 ? 3 : 4;
    break;
  case 7:
    // Upright portrait also when the interface stands landscape right.
    m_mask = 6;
    if (!isPortrait(m_current)) turnTo = 1;
    break;
  case 8: m_mask = 16; turnTo = 4; break;
  case 9: m_mask = 4; turnTo = 2; break;
  default: break;
  }
  updateResolution(m_current);
  return turnTo;
}

void JMScreenOrientation::updateResolution(int deviceOrientation) {
  if (isLandscape(deviceOrientation)) {
    m_resolution[0] = m_large;
    m_resolution[1] = m_small;
  } else if (isPortrait(deviceOrientation)) {
    m_resolution[0] = m_small;
    m_resolution[1] = m_large;
  }
}

int JMScreenOrientation::setWindowMask(int mask) {
  m_windowMask = mask;
  // The current orientation is -1 before the first turn, and shifting by a negative count is
  // undefined.
  if (m_current >= 1 && (allowed() & (1 << m_current)) != 0) return 0;
  for (int o : {1, 3, 4, 2})
    if ((allowed() & (1 << o)) != 0) return o;
  return 0;
}

bool JMScreenOrientation::orientChange(int o) {
  if (o < 1 || o > 4 || o == m_current) return false;
  if ((allowed() & (1 << o)) == 0) return false;
  int previous = m_current;
  m_current = o;
  bool toLandscape = isLandscape(o) && isPortrait(previous);
  bool toPortrait = isPortrait(o) && isLandscape(previous);
  // From the initial -1 neither flag is set, so the first turn is recorded without a swap, as is a
  // turn within one aspect.
  if (!toLandscape && !toPortrait) return false;
  int w = screenWidth, h = screenHeight;
  int large = std::max(w, h), small = std::min(w, h);
  screenWidth = toLandscape ? large : small;
  screenHeight = toLandscape ? small : large;
  screenSizeChanged = true;
  updateResolution(o);
  return true;
}

} // namespace zelo
