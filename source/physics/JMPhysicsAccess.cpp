#include "JMPhysicsAccess.h"

#include "JMLog.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace zelo::phys {

bool indexOk(int32_t index, int32_t count, const char* method) {
  if (index >= 0 && index < count) return true;
  JM_LOG_ERROR("zeloMorixBullet::%s: index %d outside 0..%d", method, index, count - 1);
  return false;
}

bool joinWorld(const void* member, const void* world, const char* method) {
  if (registry().refuseWhileBusy(method)) return false;
  if (registry().join(member, world)) return true;
  JM_LOG_ERROR("zeloMorixBullet::%s: the object is in a world already", method);
  return false;
}

bool leaveWorld(const void* member, const void* world, const char* method) {
  if (registry().refuseWhileBusy(method)) return false;
  if (registry().leave(member, world)) return true;
  JM_LOG_ERROR("zeloMorixBullet::%s: the object is not in this world", method);
  return false;
}

void emptyWorld(void* object) {
  auto* world = static_cast<btCollisionWorld*>(object);
  auto& reg = registry();
  if (physKindIsA(reg.kindOf(handleOf(object)), PhysKind::DynamicsWorld)) {
    auto* dynamics = static_cast<btDynamicsWorld*>(world);
    for (const void* used : reg.usesOf(object)) {
      if (!reg.isMemberOf(used, object) || !physKindIsA(reg.kindOf(handleOf(used)), PhysKind::Action)) {
        continue;
      }
      auto* action = static_cast<btActionInterface*>(const_cast<void*>(used));
      dynamics->removeAction(action);
      reg.leave(action, world);
    }
    for (int i = dynamics->getNumConstraints() - 1; i >= 0; --i) {
      btTypedConstraint* constraint = dynamics->getConstraint(i);
      dynamics->removeConstraint(constraint);
      reg.leave(constraint, world);
    }
  }
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) {
    btCollisionObject* member = objects[i];
    world->removeCollisionObject(member);
    reg.leave(member, world);
  }
  reg.touch();
}

} // namespace zelo::phys
