#include "JMPhysicsAccess.h"

#include "JMLog.h"
#include "JMPhysicsCallName.h"
#include "JMShapeNesting.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace zelo::phys {

void deleteCompound(void* shape) {
  auto* compound = static_cast<btCompoundShape*>(static_cast<btCollisionShape*>(shape));
  JMShapeNesting::getInstance().forget(compound);
  delete compound;
}

bool indexOk(int32_t index, int32_t count, const char* definition) {
  if (index >= 0 && index < count) return true;
  const char* method = JMPhysicsCallName::of(definition);
  JM_LOG_ERROR("zeloMorixBullet::%s: index %d outside 0..%d", method, index, count - 1);
  return false;
}

bool joinWorld(const void* member, const void* world, const char* method) {
  if (registry().refuseWhileBusy(method)) return false;
  if (registry().join(member, world)) return true;
  JM_LOG_ERROR("zeloMorixBullet::%s: the object is in a world already", JMPhysicsCallName::of(method));
  return false;
}

bool leaveWorld(const void* member, const void* world, const char* method) {
  if (registry().refuseWhileBusy(method)) return false;
  if (registry().leave(member, world)) return true;
  JM_LOG_ERROR("zeloMorixBullet::%s: the object is not in this world", JMPhysicsCallName::of(method));
  return false;
}

namespace {

// Bullet keeps a world's actions and moving bodies in protected arrays and
// offers no way to list the actions or to clear the bodies at once.
struct WorldArrays : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::m_actions;
  using btDiscreteDynamicsWorld::m_nonStaticRigidBodies;
};

struct RemoveEveryPair : btOverlapCallback {
  bool processOverlap(btBroadphasePair&) override { return true; }
};

// Objects go newest first through the collision world's own removal, which
// finds each by its array index; the moving-body list, which Bullet would
// search from the front for each body, is cleared once; and the overlapping
// pairs, which Bullet would scan for each object, are dropped in one pass.
void removeEveryObject(btCollisionWorld* world, btDiscreteDynamicsWorld* dynamics) {
  auto& reg = registry();
  if (dynamics) (dynamics->*&WorldArrays::m_nonStaticRigidBodies).clear();
  RemoveEveryPair removeAll;
  world->getPairCache()->processAllOverlappingPairs(&removeAll, world->getDispatcher());
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) {
    btCollisionObject* member = objects[i];
    world->btCollisionWorld::removeCollisionObject(member);
    reg.leave(member, world);
  }
}

} // namespace

btDiscreteDynamicsWorld* discreteWorld(void* world) {
  auto& reg = registry();
  if (!reg.isLive(world, PhysKind::DiscreteDynamicsWorld)) return nullptr;
  return static_cast<btDiscreteDynamicsWorld*>(static_cast<btCollisionWorld*>(world));
}

const btAlignedObjectArray<btActionInterface*>& actionsOf(const btDiscreteDynamicsWorld& world) {
  return world.*&WorldArrays::m_actions;
}

void emptyWorld(void* object) {
  auto* world = static_cast<btCollisionWorld*>(object);
  auto& reg = registry();
  btDiscreteDynamicsWorld* dynamics = discreteWorld(object);
  if (dynamics) {
    while (actionsOf(*dynamics).size() > 0) {
      btActionInterface* action = actionsOf(*dynamics)[actionsOf(*dynamics).size() - 1];
      dynamics->removeAction(action);
      reg.leave(action, world);
    }
    for (int i = dynamics->getNumConstraints() - 1; i >= 0; --i) {
      btTypedConstraint* constraint = dynamics->getConstraint(i);
      dynamics->removeConstraint(constraint);
      reg.leave(constraint, world);
    }
  }
  removeEveryObject(world, dynamics);
  reg.touch();
}

} // namespace zelo::phys
