/*
 * Both overrides copy the caller's bounds, put the copies through order and pass them to
 * btAxisSweep3, so the caller's vectors are never changed.
 */
#include "JMAxisSweep3.h"

#include <cmath>
#include <utility>

namespace zelo::flat {

void JMAxisSweep3::order(btVector3& aabbMin, btVector3& aabbMax) {
  for (int axis = 0; axis < 3; ++axis) {
    btScalar low = aabbMin[axis];
    btScalar high = aabbMax[axis];
    // NaN has to go before the comparison below, which is false for NaN and would let it through.
    // A NaN low with a high of 5 becomes -BT_LARGE_FLOAT to 5.
    if (std::isnan(low)) low = -BT_LARGE_FLOAT;
    if (std::isnan(high)) high = BT_LARGE_FLOAT;
    // Bounds of 3 and -1 become -1 and 3; equal bounds stay, giving a flat box.
    if (low > high) std::swap(low, high);
    aabbMin[axis] = low;
    aabbMax[axis] = high;
  }
}

btBroadphaseProxy* JMAxisSweep3::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                             int shapeType, void* userPtr,
                                             int collisionFilterGroup, int collisionFilterMask,
                                             btDispatcher* dispatcher) {
  btVector3 low = aabbMin, high = aabbMax;
  order(low, high);
  return btAxisSweep3::createProxy(low, high, shapeType, userPtr, collisionFilterGroup,
                                   collisionFilterMask, dispatcher);
}

void JMAxisSweep3::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                           const btVector3& aabbMax, btDispatcher* dispatcher) {
  btVector3 low = aabbMin, high = aabbMax;
  order(low, high);
  btAxisSweep3::setAabb(proxy, low, high, dispatcher);
}

} // namespace zelo::flat
