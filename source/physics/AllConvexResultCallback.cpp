/*
 * Appends each reported hit to four parallel arrays, so one index describes the same hit in all of
 * them.
 */
#include "AllConvexResultCallback.h"

namespace zelo {

btScalar AllConvexResultCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                                  bool normalInWorldSpace) {
  m_collisionObjects.push_back(result.m_hitCollisionObject);
  // A normal in the object's own space is turned by its rotation alone, since a direction has no
  // position.
  btVector3 normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                               result.m_hitNormalLocal;
  m_hitNormalWorld.push_back(normal);
  m_hitPointWorld.push_back(result.m_hitPointLocal);
  m_hitFractions.push_back(result.m_hitFraction);
  return m_closestHitFraction;
}

} // namespace zelo
