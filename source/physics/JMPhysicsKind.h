#pragma once
// What a physics handle denotes. A handle carries no class on its way
// through script, so the registry remembers the kind of every address it
// handed out; a kind accepts its own handles and those of its subclasses
// (a rigid body goes wherever a collision object is expected).
#include <cstdint>

namespace zelo {

enum class PhysKind : uint8_t {
  Any,
  // values
  Vector3, Vector4, Quaternion, Transform, Matrix3x3,
  // motion states
  MotionState, ZeloMotionState, ZeloMotionState0, DefaultMotionState,
  // collision objects
  CollisionObject, RigidBody, GhostObject,
  // shapes and meshes
  CollisionShape, ConvexShape, StaticPlaneShape, CompoundShape, GImpactShape,
  StridingMesh, TriangleMesh,
  // pipeline
  CollisionConfiguration, Dispatcher, Broadphase, OverlappingPairCache, GhostPairCallback,
  Solver, DispatcherInfo, SolverInfo, PersistentManifold, ManifoldPoint,
  // worlds
  CollisionWorld, DynamicsWorld,
  // bodies
  RigidBodyConstructionInfo,
  // queries
  RayCallback, ClosestRayCallback, AllHitsRayCallback,
  ConvexCallback, ClosestConvexCallback, AllConvexCallback,
  ContactCallback, ConcreteContactCallback,
  Vector3Array, ScalarArray, ObjectArray,
  // constraints and actions
  TypedConstraint, Generic6DofSpring2Constraint, FixedConstraint, JointFeedback,
  Action, CharacterController,
  Count
};

// The kind a kind derives from; Any at the top.
PhysKind physParentKind(PhysKind kind);
// True when a handle of `kind` may be used where `wanted` is expected.
bool physKindIsA(PhysKind kind, PhysKind wanted);
const char* physKindName(PhysKind kind);

} // namespace zelo
