/*
 * Tests the state behind a script's call and logs a reason when it refuses. Shape, mesh and bounds
 * checks read the Bullet objects directly, while world checks also ask the registry who is a
 * member or in use. Larger checks are built from smaller ones: joining a world tests the shape and
 * then the broadphase, and the check before a step tests each character among the actions. Nothing
 * here changes a world, so a caller must ask before it acts and stop on false.
 */
#include "JMPhysicsChecks.h"

#include "JMLog.h"
#include "JMPhysicsCallName.h"
#include "JMPhysicsAccess.h"
#include "JMShapeNesting.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zelo::phys {

namespace {

// Returns false so that a check can log and answer in one statement. It logs on every call, unlike
// the registry's own refusals.
bool refuseCall(const char* method, const char* why) {
  JM_LOG_ERROR("zeloMorixBullet::%s: %s", JMPhysicsCallName::of(method), why);
  return false;
}

// The handle count a sweep-and-prune broadphase was built for (one more
// than the script asked: handle 0 is Bullet's sentinel).
template <class Index>
struct SweepCapacity : btAxisSweep3Internal<Index> {
  using btAxisSweep3Internal<Index>::m_maxHandles;
};

// Made for 10 objects, the broadphase stores a maximum of 11: with 9 inside, 9 + 1 is below 11 and
// there is room; with 10 it is full.
template <class Index>
bool sweepFull(btBroadphaseInterface* broadphase) {
  auto* sweep = dynamic_cast<btAxisSweep3Internal<Index>*>(broadphase);
  // Another kind of broadphase has no such limit to test and counts as not full.
  if (!sweep) return false;
  // The using-declaration makes the protected member nameable, yet the pointer still has the
  // base's type, so it applies to a plain sweep without a cast.
  Index maxHandles = sweep->*&SweepCapacity<Index>::m_maxHandles;
  return sweep->getNumHandles() + 1 >= maxHandles;
}

// A compound is usable by construction: each child was checked as it
// joined, and a hull never loses its points. So no tree is walked here.
const char* shapeFault(const btCollisionShape* shape) {
  if (!shape) return "the object has no collision shape";
  if (shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE &&
      static_cast<const btConvexHullShape*>(shape)->getNumPoints() == 0) {
    return "the convex hull has no points";
  }
  return nullptr;
}

int trianglesOfPart(const btStridingMeshInterface& mesh, int part) {
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType, indexType;
  // Only the counts are wanted, but Bullet hands them out through a lock, which has to be paired
  // with the unlock for the same part.
  mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                        indexStride, faces, indexType, part);
  mesh.unLockReadOnlyVertexBase(part);
  // Faces without vertices have nothing to index, so such a part counts as empty.
  return vertexCount > 0 ? faces : 0;
}

} // namespace

bool shapeUsable(const btCollisionShape* shape, const char* method) {
  const char* fault = shapeFault(shape);
  return !fault || refuseCall(method, fault);
}

bool objectCanJoin(btCollisionWorld* world, const btCollisionObject& object, const char* method) {
  if (!shapeUsable(object.getCollisionShape(), method)) return false;
  btBroadphaseInterface* broadphase = world->getBroadphase();
  if (sweepFull<unsigned short>(broadphase)) {
    return refuseCall(method, "the broadphase holds as many objects as it was made for");
  }
  return true;
}

bool childAllowed(const btCompoundShape* compound, const btCollisionShape* child,
                  const char* method) {
  // Nesting is tested before the shape itself; a null reason means the child fits.
  if (const char* why = JMShapeNesting::getInstance().refusal(compound, child)) {
    return refuseCall(method, why);
  }
  return shapeUsable(child, method);
}

bool meshHasTriangles(const btStridingMeshInterface& mesh, const char* method) {
  int parts = mesh.getNumSubParts();
  if (parts <= 0) return refuseCall(method, "the mesh has no triangles");
  // One empty part refuses the whole mesh: parts of 12 and 0 triangles fail although the first is
  // fine.
  for (int part = 0; part < parts; ++part) {
    if (trianglesOfPart(mesh, part) <= 0) return refuseCall(method, "the mesh has no triangles");
  }
  return true;
}

bool boundable(const btGImpactShapeInterface& shape, const char* method) {
  // The type test also makes the cast below valid; other GImpact shapes have no mesh to examine
  // here.
  if (shape.getGImpactShapeType() != CONST_GIMPACT_TRIMESH_SHAPE) return true;
  auto& mesh = static_cast<const btGImpactMeshShape&>(shape);
  return mesh.getMeshInterface() && meshHasTriangles(*mesh.getMeshInterface(), method);
}

bool characterInWorld(const btKinematicCharacterController& character,
                      const btCollisionWorld* world, const char* method) {
  // Bullet's getter for the ghost is not const; the controller is only read.
  auto& controller = const_cast<btKinematicCharacterController&>(character);
  const btCollisionObject* ghost = controller.getGhostObject();
  // Both are needed: the registry's record says which world the ghost joined, and the broadphase
  // handle is the entry its movement updates.
  if (ghost && world && registry().isMemberOf(ghost, world) && ghost->getBroadphaseHandle()) {
    return true;
  }
  return refuseCall(method, "the character's ghost object is not in this world");
}

bool ghostsHoldNoPairs(btOverlappingPairCache& cache, const char* method) {
  const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
  auto isGhost = [](const btBroadphaseProxy* proxy) {
    return proxy && btGhostObject::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
  };
  // Walks every pair and tests both sides, since a ghost may be either proxy; upcast gives null
  // for other collision objects.
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    if (isGhost(pairs[i].m_pProxy0) || isGhost(pairs[i].m_pProxy1)) {
      return refuseCall(method, "a ghost object holds pairs of this cache: it would keep them after they end");
    }
  }
  return true;
}

bool actionsReady(btDynamicsWorld* world, const char* method) {
  btDiscreteDynamicsWorld* discrete = discreteWorld(static_cast<btCollisionWorld*>(world));
  if (!discrete) return true;
  const auto& actions = actionsOf(*discrete);
  for (int i = 0; i < actions.size(); ++i) {
    // Actions of another class, such as vehicles, give null and are passed over.
    auto* character = dynamic_cast<btKinematicCharacterController*>(actions[i]);
    if (character && !characterInWorld(*character, world, method)) return false;
  }
  return true;
}

bool constraintsReady(btDynamicsWorld* world, const char* method) {
  auto& reg = registry();
  const btRigidBody* fixed = &btTypedConstraint::getFixedBody();
  // Membership compares bare addresses, so world and body are cast to their collision base classes
  // before they turn into void pointers.
  auto* key = static_cast<const btCollisionWorld*>(world);
  auto inWorld = [&](const btRigidBody& body) {
    return &body == fixed || reg.isMemberOf(static_cast<const btCollisionObject*>(&body), key);
  };
  for (int i = 0; i < world->getNumConstraints(); ++i) {
    const btTypedConstraint* constraint = world->getConstraint(i);
    if (!inWorld(constraint->getRigidBodyA()) || !inWorld(constraint->getRigidBodyB())) {
      return refuseCall(method, "a constraint joins a body that is not in this world");
    }
  }
  return true;
}

namespace {

// The time a discrete world has not stepped yet.
struct LocalTime : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::m_localTime;
};

} // namespace

bool stepTimesOk(btDynamicsWorld* world, btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep,
                 const char* method) {
  if (!std::isfinite(timeStep)) return refuseCall(method, "the time step must be a finite number");
  btDiscreteDynamicsWorld* discrete = discreteWorld(static_cast<btCollisionWorld*>(world));
  // With no substeps Bullet advances by the time step itself and divides by nothing, so the fixed
  // step is not examined.
  if (!discrete || maxSubSteps == 0) return true;
  double local = discrete->*&LocalTime::m_localTime;
  // The time left over from earlier steps counts too: 0.01 left plus a step of 0.04 at a fixed
  // step of 0.02 gives 2.5.
  double due = (local + timeStep) / fixedTimeStep;
  // Written as negated comparisons so that NaN is refused as well: 0 / 0 is not below 2^30, and a
  // NaN fixed step is not above 0.
  if (!std::isfinite(fixedTimeStep) || !(fixedTimeStep > 0) || !(due < double(1 << 30))) {
    return refuseCall(method, "the fixed time step must be above 0 and divide the time into fewer than 2^30 substeps");
  }
  return true;
}

// Any recorded use refuses the part, so this has to be asked before the new world is itself
// recorded as a user.
bool partsFree(const void* broadphase, const void* dispatcher, const char* method) {
  auto& reg = registry();
  if (reg.useCount(broadphase) > 0) return refuseCall(method, "the broadphase belongs to another world");
  if (reg.useCount(dispatcher) > 0) return refuseCall(method, "the dispatcher belongs to another world");
  return true;
}

// At 32766 the sentinel makes 32767 handles and 65534 edges, which 16 bits can count; one more
// handle would need 65536.
bool axisSweepSizeOk(long long maxHandles, const char* method) {
  // Bullet adds a sentinel handle and keeps two edges per handle in 16 bits.
  if (maxHandles >= 1 && maxHandles <= 32766) return true;
  return refuseCall(method, "the handle count must be 1 to 32766");
}

bool axisSweepBoundsOk(const btVector3& worldMin, const btVector3& worldMax, const char* method) {
  for (int axis = 0; axis < 3; ++axis) {
    btScalar low = worldMin[axis], high = worldMax[axis];
    // Two finite bounds can still lie too far apart: in single precision, -3e38 and 3e38 differ by
    // more than a float holds.
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low) || !(low < high)) {
      return refuseCall(method, "the world bounds must be finite, each minimum below its maximum");
    }
    // Positions are scaled by this factor into 16 bits: an infinite one
    // makes a box on the lower bound 0 * inf, a NaN edge.
    btScalar quantize = btScalar(0xffff) / (high - low);
    // In single precision a range of 1e-35 passes the test above, but 65535 / 1e-35 is about
    // 6.6e39, beyond the largest float.
    if (!std::isfinite(quantize)) {
      return refuseCall(method, "the world bounds are too close together to sort boxes in");
    }
  }
  return true;
}

} // namespace zelo::phys
