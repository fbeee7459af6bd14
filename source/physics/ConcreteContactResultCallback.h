#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace zelo {

// A contact callback the script can make: it runs Bullet's detection and
// records nothing.
class ConcreteContactResultCallback : public btCollisionWorld::ContactResultCallback {
public:
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    return 0;
  }
};

} // namespace zelo
