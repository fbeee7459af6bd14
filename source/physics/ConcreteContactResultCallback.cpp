/*
 * Passes a pair only when each side's mask holds a bit of the other's group; a one-sided match
 * fails.
 */
#include "ConcreteContactResultCallback.h"

namespace zelo {

bool ConcreteContactResultCallback::needsCollision(btBroadphaseProxy* proxy) const {
  return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0 &&
         (m_collisionFilterGroup & proxy->m_collisionFilterMask) != 0;
}

} // namespace zelo
