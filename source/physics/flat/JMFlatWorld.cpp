/*
 * Guards world membership, simulation steps and queries before they reach Bullet. Adding or
 * removing a member first passes the registry's join or leave check, and Bullet is called only if
 * that succeeds, so the two records agree. Steps and queries are refused while another is running
 * and then go through runBusy, because script handlers can be called from inside them. Removing
 * objects or bodies also ends volatile handles, since their contact manifolds go with them.
 */
#include "JMFlatWorld.h"

#include "JMLog.h"
#include "JMPhysicsChecks.h"

namespace zelo::flat {

using phys::joinWorld;
using phys::leaveWorld;
using phys::actionsReady;
using phys::objectCanJoin;
using phys::runBusy;
using phys::shapeUsable;

// Answers null if the broadphase or dispatcher is refused. With a null solver, Bullet makes and
// owns one itself.
btDiscreteDynamicsWorld* newWorld(btDispatcher& dispatcher, btBroadphaseInterface& broadphase,
                                  btConstraintSolver* solver,
                                  btCollisionConfiguration* configuration) {
  if (!phys::partsFree(&broadphase, &dispatcher, "btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4")) {
    return nullptr;
  }
  return new btDiscreteDynamicsWorld(&dispatcher, &broadphase, solver, configuration);
}

void addObject(btCollisionWorld* world, btCollisionObject& object, int group, int mask) {
  // This check comes before joinWorld, so a refused object is not left recorded as a member that
  // Bullet never received.
  if (!objectCanJoin(world, object, "addCollisionObject")) return;
  if (joinWorld(&object, world, "addCollisionObject")) world->addCollisionObject(&object, group, mask);
}

void removeObject(btCollisionWorld* world, btCollisionObject& object) {
  if (!leaveWorld(&object, world, "removeCollisionObject")) return;
  world->removeCollisionObject(&object);
  registry().touch();
}

void addBody(btDiscreteDynamicsWorld* world, btRigidBody& body, bool withFilter, int group,
             int mask) {
  if (!objectCanJoin(world, body, "addRigidBody") || !joinWorld(&body, world, "addRigidBody")) return;
  if (withFilter) {
    world->addRigidBody(&body, group, mask);
  } else {
    // Without a filter, group and mask are ignored and Bullet chooses them by whether the body is
    // static or kinematic, or dynamic.
    world->addRigidBody(&body);
  }
}

void removeBody(btDiscreteDynamicsWorld* world, btRigidBody& body) {
  if (!leaveWorld(&body, world, "removeRigidBody")) return;
  world->removeRigidBody(&body);
  registry().touch();
}

// With noCollision set, Bullet stops the two linked bodies from colliding with each other.
void addConstraint(btDiscreteDynamicsWorld* world, btTypedConstraint& constraint, bool noCollision) {
  if (joinWorld(&constraint, world, "addConstraint")) world->addConstraint(&constraint, noCollision);
}

void removeConstraint(btDiscreteDynamicsWorld* world, btTypedConstraint& constraint) {
  if (leaveWorld(&constraint, world, "removeConstraint")) world->removeConstraint(&constraint);
}

// An action is not checked for readiness here; step does that before every simulation.
void addAction(btDynamicsWorld* world, btActionInterface& action) {
  if (joinWorld(&action, world, "addAction")) world->addAction(&action);
}

void removeAction(btDynamicsWorld* world, btActionInterface& action) {
  if (leaveWorld(&action, world, "removeAction")) world->removeAction(&action);
}

// Answers the number of fixed steps that were due, and 0 when refused. A 0 can also be normal:
// with a fixed step of 0.02 and at least one substep allowed, a first call of 0.01 only stores the
// time, and a second one makes a step due.
int step(btDynamicsWorld* world, btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  // The busy check comes first, so the others do not examine a world in the middle of a step.
  if (registry().refuseWhileBusy("stepSimulation") ||
      !phys::stepTimesOk(world, timeStep, maxSubSteps, fixedTimeStep, "stepSimulation") ||
      !actionsReady(world, "stepSimulation") || !phys::constraintsReady(world, "stepSimulation")) {
    return 0;
  }
  return runBusy([&] { return world->stepSimulation(timeStep, maxSubSteps, fixedTimeStep); });
}

void updateSingleAabb(btCollisionWorld* world, btCollisionObject& object) {
  // Only a member has the broadphase entry Bullet updates.
  if (registry().isMemberOf(&object, world)) {
    world->updateSingleAabb(&object);
  } else {
    JM_LOG_ERROR("updateSingleAabb: the object is not in this world");
  }
}

void destroyWorld(int64_t handle) {
  // A zero handle is ignored without a lookup.
  if (handle == 0 || registry().refuseWhileBusy("btCollisionWorld___destroy___0")) return;
  auto* world = registry().get<btCollisionWorld>(handle, PhysKind::CollisionWorld,
                                                 "btCollisionWorld___destroy___0");
  // A world that may not go keeps its members.
  if (!world || !registry().canDestroy(handle, PhysKind::CollisionWorld, "btCollisionWorld___destroy___0")) return;
  // Members are taken out while the world still exists, so this must precede destroy.
  phys::emptyWorld(world);
  registry().destroy(handle, PhysKind::CollisionWorld, "btCollisionWorld___destroy___0");
}

void rayTest(btCollisionWorld* world, const btVector3& from, const btVector3& to,
             RayResultCallback& callback) {
  if (registry().refuseWhileBusy("rayTest")) return;
  // The callback may run script during the traversal; being busy makes a nested query or step
  // refuse.
  runBusy([&] { world->rayTest(from, to, callback); });
}

void convexSweepTest(btCollisionWorld* world, const btConvexShape& shape, const btTransform& from,
                     const btTransform& to, ConvexResultCallback& callback, btScalar penetration) {
  // The swept shape need not belong to any object in the world, so it is checked here.
  if (registry().refuseWhileBusy("convexSweepTest") || !shapeUsable(&shape, "convexSweepTest")) return;
  runBusy([&] { world->convexSweepTest(&shape, from, to, callback, penetration); });
}

void contactTest(btCollisionWorld* world, btCollisionObject& object,
                 ContactResultCallback& callback) {
  if (registry().refuseWhileBusy("contactTest") ||
      !shapeUsable(object.getCollisionShape(), "contactTest")) {
    return;
  }
  runBusy([&] { world->contactTest(&object, callback); });
}

void contactPairTest(btCollisionWorld* world, btCollisionObject& a, btCollisionObject& b,
                     ContactResultCallback& callback) {
  // Both shapes are checked because Bullet picks the collision algorithm from them directly,
  // without consulting the broadphase or the filter groups.
  if (registry().refuseWhileBusy("contactPairTest") ||
      !shapeUsable(a.getCollisionShape(), "contactPairTest") ||
      !shapeUsable(b.getCollisionShape(), "contactPairTest")) {
    return;
  }
  runBusy([&] { world->contactPairTest(&a, &b, callback); });
}

} // namespace zelo::flat
