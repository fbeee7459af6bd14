/*
 * Fits the game's picture into a view with one scale and two offsets set in the constructor, which
 * toGame inverts.
 */
#include "JMLetterbox.h"

#include <algorithm>
#include <cmath>

namespace zelo {

JMLetterbox::JMLetterbox(int32_t gameWidth, int32_t gameHeight, double viewWidth, double viewHeight)
    : m_gameWidth(std::max(gameWidth, 1)), m_gameHeight(std::max(gameHeight, 1)) {
  if (viewWidth <= 0 || viewHeight <= 0) return;
  // The scale must be set before the offsets, since width() and height() use it. An 800 by 600
  // game in a 1920 by 1080 view gets min(2.4, 1.8) = 1.8, so it is 1440 wide and m_x is 240.
  m_scale = std::min(viewWidth / m_gameWidth, viewHeight / m_gameHeight);
  m_x = (viewWidth - width()) / 2;
  m_y = (viewHeight - height()) / 2;
}

void JMLetterbox::toGame(double viewX, double viewY, double& gameX, double& gameY) const {
  gameX = std::clamp((viewX - m_x) / m_scale, 0.0, m_gameWidth - 1.0);
  gameY = std::clamp((viewY - m_y) / m_scale, 0.0, m_gameHeight - 1.0);
}

void JMLetterbox::shrinkToFit(int32_t& width, int32_t& height, int32_t maxWidth,
                              int32_t maxHeight) {
  if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  // Rounding down keeps the size within the limit, and a very thin picture still keeps one pixel.
  width = std::max(1, static_cast<int32_t>(std::floor(width * scale)));
  height = std::max(1, static_cast<int32_t>(std::floor(height * scale)));
}

} // namespace zelo
