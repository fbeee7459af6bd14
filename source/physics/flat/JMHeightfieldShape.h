#pragma once
// A heightfield whose height samples live in the shape itself: they are
// copied from the script's buffer when the shape is made, so Bullet never
// reads memory the script chose by address.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstdint>
#include <vector>

namespace zelo {

class JMHeightfieldShape : public btHeightfieldTerrainShape {
public:
  // `samples` holds width * length samples of the given type; moving the
  // vector keeps its block, so Bullet's pointer stays valid.
  JMHeightfieldShape(int width, int length, std::vector<uint8_t>&& samples, btScalar heightScale,
                     btScalar minHeight, btScalar maxHeight, int upAxis, PHY_ScalarType type,
                     bool flipQuadEdges)
      : btHeightfieldTerrainShape(width, length, samples.data(), heightScale, minHeight,
                                  maxHeight, upAxis, type, flipQuadEdges),
        m_samples(std::move(samples)) {}

  // Bytes of one sample of a script's sample type number; 0 for a number
  // that names no type the heightfield reads.
  static size_t sampleSize(int type);

private:
  std::vector<uint8_t> m_samples;
};

} // namespace zelo
