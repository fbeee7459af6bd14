#pragma once
// Where the game's picture sits in a game view of another size: as large
// as it fits with the game's own aspect, centred, black bars on the rest.
// Points of the view map back to the game's pixels.
//
// Thread: any (plain values).
#include <cstdint>

namespace zelo {

class JMLetterbox {
public:
  JMLetterbox(int32_t gameWidth, int32_t gameHeight, double viewWidth, double viewHeight);

  // The picture's top-left corner in the view and its size there, in the
  // view's points.
  double x() const { return m_x; }
  double y() const { return m_y; }
  double scale() const { return m_scale; }
  double width() const { return m_gameWidth * m_scale; }
  double height() const { return m_gameHeight * m_scale; }
  // The game's point under a point of the view; a point on a bar is taken
  // to the nearest edge of the game.
  void toGame(double viewX, double viewY, double& gameX, double& gameY) const;

  // Shrinks (width, height) to the largest size of its aspect within
  // (maxWidth, maxHeight); a size that fits stays as it is.
  static void shrinkToFit(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight);

private:
  int32_t m_gameWidth;
  int32_t m_gameHeight;
  double m_x = 0;
  double m_y = 0;
  double m_scale = 1;
};

} // namespace zelo
