#pragma once
// Bullet's sweep-and-prune broadphase, given only boxes it can sort. It
// keeps each object as a lower and an upper edge on every axis and updates
// a box by moving both edges from indices it read before it moved either:
// a box whose lower bound lies above its upper one (a negative margin,
// scaling or size, a NaN in a transform) moves one edge past the other and
// then sorts an edge that belongs to another object, which corrupts the
// sweep and later reads and writes outside it. Every box is made well
// formed on its way in.
// Thread: script.
#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

namespace zelo::flat {

class JMAxisSweep3 final : public btAxisSweep3 {
public:
  using btAxisSweep3::btAxisSweep3;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  // Each lower bound at most its upper bound: a NaN bound opens to the
  // whole axis, crossed bounds are swapped.
  static void order(btVector3& aabbMin, btVector3& aabbMax);
};

} // namespace zelo::flat
