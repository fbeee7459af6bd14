#include "JMPhysicsKind.h"

#include <cstddef>

namespace zelo {

namespace {

struct KindInfo {
  PhysKind parent;
  const char* name;
};

constexpr KindInfo kKinds[] = {
    {PhysKind::Any, "any"},
    {PhysKind::Any, "btVector3"},
    {PhysKind::Any, "btVector4"},
    {PhysKind::Any, "btQuaternion"},
    {PhysKind::Any, "btTransform"},
    {PhysKind::Any, "btMatrix3x3"},
    {PhysKind::Any, "btMotionState"},
    {PhysKind::MotionState, "ZeloMotionState"},
    {PhysKind::MotionState, "ZeloMotionState0"},
    {PhysKind::MotionState, "btDefaultMotionState"},
    {PhysKind::Any, "btCollisionObject"},
    {PhysKind::CollisionObject, "btRigidBody"},
    {PhysKind::CollisionObject, "btPairCachingGhostObject"},
    {PhysKind::Any, "btCollisionShape"},
    {PhysKind::CollisionShape, "btConvexShape"},
    {PhysKind::CollisionShape, "btStaticPlaneShape"},
    {PhysKind::CollisionShape, "btCompoundShape"},
    {PhysKind::CollisionShape, "btGImpactMeshShape"},
    {PhysKind::Any, "btStridingMeshInterface"},
    {PhysKind::StridingMesh, "btTriangleMesh"},
    {PhysKind::Any, "btDefaultCollisionConfiguration"},
    {PhysKind::Any, "btCollisionDispatcher"},
    {PhysKind::Any, "btBroadphaseInterface"},
    {PhysKind::Any, "btOverlappingPairCache"},
    {PhysKind::Any, "btGhostPairCallback"},
    {PhysKind::Any, "btConstraintSolver"},
    {PhysKind::Any, "btDispatcherInfo"},
    {PhysKind::Any, "btContactSolverInfo"},
    {PhysKind::Any, "btPersistentManifold"},
    {PhysKind::Any, "btManifoldPoint"},
    {PhysKind::Any, "btCollisionWorld"},
    {PhysKind::CollisionWorld, "btDiscreteDynamicsWorld"},
    {PhysKind::Any, "btRigidBodyConstructionInfo"},
    {PhysKind::Any, "RayResultCallback"},
    {PhysKind::RayCallback, "ClosestRayResultCallback"},
    {PhysKind::RayCallback, "AllHitsRayResultCallback"},
    {PhysKind::Any, "ConvexResultCallback"},
    {PhysKind::ConvexCallback, "ClosestConvexResultCallback"},
    {PhysKind::ConvexCallback, "AllConvexResultCallback"},
    {PhysKind::Any, "ContactResultCallback"},
    {PhysKind::ContactCallback, "ConcreteContactResultCallback"},
    {PhysKind::Any, "tVector3Array"},
    {PhysKind::Any, "tScalarArray"},
    {PhysKind::Any, "tBtCollisionObjectArray"},
    {PhysKind::Any, "btTypedConstraint"},
    {PhysKind::TypedConstraint, "btGeneric6DofSpring2Constraint"},
    {PhysKind::Generic6DofSpring2Constraint, "btFixedConstraint"},
    {PhysKind::Any, "btJointFeedback"},
    {PhysKind::Any, "btActionInterface"},
    {PhysKind::Action, "btKinematicCharacterController"},
};
static_assert(sizeof kKinds / sizeof kKinds[0] == static_cast<size_t>(PhysKind::Count));

const KindInfo& info(PhysKind kind) { return kKinds[static_cast<size_t>(kind)]; }

} // namespace

PhysKind physParentKind(PhysKind kind) { return info(kind).parent; }

bool physKindIsA(PhysKind kind, PhysKind wanted) {
  if (wanted == PhysKind::Any) return true;
  for (PhysKind k = kind; k != PhysKind::Any; k = physParentKind(k)) {
    if (k == wanted) return true;
  }
  return false;
}

const char* physKindName(PhysKind kind) { return info(kind).name; }

} // namespace zelo
