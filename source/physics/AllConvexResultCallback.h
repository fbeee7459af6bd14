#pragma once
// A convex sweep callback that keeps every hit: object, world normal,
// point and fraction, one entry each per hit in the order Bullet reports
// them. It never lowers the closest-hit fraction, so Bullet keeps
// reporting hits after the first.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace zelo {

class AllConvexResultCallback : public btCollisionWorld::ConvexResultCallback {
public:
  AllConvexResultCallback(const btVector3& from, const btVector3& to)
      : m_convexFromWorld(from), m_convexToWorld(to) {}

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override;

  btAlignedObjectArray<const btCollisionObject*> m_collisionObjects;
  btVector3 m_convexFromWorld;
  btVector3 m_convexToWorld;
  btAlignedObjectArray<btVector3> m_hitNormalWorld;
  btAlignedObjectArray<btVector3> m_hitPointWorld;
  btAlignedObjectArray<btScalar> m_hitFractions;
};

} // namespace zelo
