/*
 * Defines the kinds once, as a macro list that is expanded with different macros: here into the
 * enum, and in the source file into the table of parents and names. The registry stores a kind
 * with each entry and walks the parent links when a handle comes back, so the parent column
 * decides which calls accept which handles. A wrong parent would let an address through as a class
 * it is not. Every chain of parents has to end at Any, because the walk stops only there or at a
 * match.
 */
#pragma once
// What a physics handle denotes. A handle carries no class on its way
// through script, so the registry remembers the kind of every address it
// handed out; a kind accepts its own handles and those of its subclasses
// (a rigid body goes wherever a collision object is expected).
#include <cstdint>

namespace zelo {

// X(kind, parent kind, Bullet class name)
#define ZELO_PHYS_KINDS(X)                                                      \
  X(Any, Any, "any")                                                            \
  X(QuadWord, Any, "btQuadWord")                                                \
  X(Vector3, QuadWord, "btVector3")                                             \
  X(Vector4, Vector3, "btVector4")                                              \
  X(Quaternion, QuadWord, "btQuaternion")                                       \
  X(Transform, Any, "btTransform")                                              \
  X(Matrix3x3, Any, "btMatrix3x3")                                              \
  X(MotionState, Any, "btMotionState")                                          \
  X(ZeloMotionState, MotionState, "ZeloMotionState")                            \
  X(ZeloMotionState0, MotionState, "ZeloMotionState0")                          \
  X(DefaultMotionState, MotionState, "btDefaultMotionState")                    \
  X(CollisionObject, Any, "btCollisionObject")                                  \
  X(RigidBody, CollisionObject, "btRigidBody")                                  \
  X(GhostObject, CollisionObject, "btGhostObject")                              \
  X(PairCachingGhostObject, GhostObject, "btPairCachingGhostObject")            \
  X(BroadphaseProxy, Any, "btBroadphaseProxy")                                  \
  X(CollisionShape, Any, "btCollisionShape")                                    \
  X(ConvexShape, CollisionShape, "btConvexShape")                               \
  X(BoxShape, ConvexShape, "btBoxShape")                                        \
  X(SphereShape, ConvexShape, "btSphereShape")                                  \
  X(CapsuleShape, ConvexShape, "btCapsuleShape")                                \
  X(CylinderShape, ConvexShape, "btCylinderShape")                              \
  X(ConeShape, ConvexShape, "btConeShape")                                      \
  X(ConvexHullShape, ConvexShape, "btConvexHullShape")                          \
  X(ConvexTriangleMeshShape, ConvexShape, "btConvexTriangleMeshShape")          \
  X(ConcaveShape, CollisionShape, "btConcaveShape")                             \
  X(StaticPlaneShape, ConcaveShape, "btStaticPlaneShape")                       \
  X(TriangleMeshShape, ConcaveShape, "btTriangleMeshShape")                     \
  X(BvhTriangleMeshShape, TriangleMeshShape, "btBvhTriangleMeshShape")          \
  X(HeightfieldTerrainShape, ConcaveShape, "btHeightfieldTerrainShape")         \
  X(CompoundShape, CollisionShape, "btCompoundShape")                           \
  X(GImpactShape, ConcaveShape, "btGImpactShapeInterface")                      \
  X(GImpactMeshShape, GImpactShape, "btGImpactMeshShape")                       \
  X(StridingMesh, Any, "btStridingMeshInterface")                               \
  X(TriangleMesh, StridingMesh, "btTriangleMesh")                               \
  X(CollisionConfiguration, Any, "btCollisionConfiguration")                    \
  X(DefaultCollisionConfiguration, CollisionConfiguration,                      \
    "btDefaultCollisionConfiguration")                                          \
  X(DefaultCollisionConstructionInfo, Any, "btDefaultCollisionConstructionInfo") \
  X(Dispatcher, Any, "btDispatcher")                                            \
  X(CollisionDispatcher, Dispatcher, "btCollisionDispatcher")                   \
  X(Broadphase, Any, "btBroadphaseInterface")                                   \
  X(DbvtBroadphase, Broadphase, "btDbvtBroadphase")                             \
  X(AxisSweep3, Broadphase, "btAxisSweep3")                                     \
  X(OverlappingPairCallback, Any, "btOverlappingPairCallback")                  \
  X(OverlappingPairCache, OverlappingPairCallback, "btOverlappingPairCache")    \
  X(GhostPairCallback, OverlappingPairCallback, "btGhostPairCallback")          \
  X(Solver, Any, "btConstraintSolver")                                          \
  X(SequentialImpulseSolver, Solver, "btSequentialImpulseConstraintSolver")     \
  X(DispatcherInfo, Any, "btDispatcherInfo")                                    \
  X(SolverInfo, Any, "btContactSolverInfo")                                     \
  X(PersistentManifold, Any, "btPersistentManifold")                            \
  X(ManifoldPoint, Any, "btManifoldPoint")                                      \
  X(CollisionWorld, Any, "btCollisionWorld")                                    \
  X(DynamicsWorld, CollisionWorld, "btDynamicsWorld")                           \
  X(DiscreteDynamicsWorld, DynamicsWorld, "btDiscreteDynamicsWorld")            \
  X(RigidBodyConstructionInfo, Any, "btRigidBodyConstructionInfo")              \
  X(RayCallback, Any, "RayResultCallback")                                      \
  X(ClosestRayCallback, RayCallback, "ClosestRayResultCallback")                \
  X(AllHitsRayCallback, RayCallback, "AllHitsRayResultCallback")                \
  X(ConvexCallback, Any, "ConvexResultCallback")                                \
  X(ClosestConvexCallback, ConvexCallback, "ClosestConvexResultCallback")       \
  X(AllConvexCallback, ConvexCallback, "AllConvexResultCallback")               \
  X(ContactCallback, Any, "ContactResultCallback")                              \
  X(ConcreteContactCallback, ContactCallback, "ConcreteContactResultCallback")  \
  X(LocalShapeInfo, Any, "LocalShapeInfo")                                      \
  X(LocalConvexResult, Any, "LocalConvexResult")                                \
  X(Vector3Array, Any, "tVector3Array")                                         \
  X(ScalarArray, Any, "tScalarArray")                                           \
  X(ObjectArray, Any, "tBtCollisionObjectArray")                                \
  X(TypedConstraint, Any, "btTypedConstraint")                                  \
  X(ConstraintSetting, Any, "btConstraintSetting")                              \
  X(Point2PointConstraint, TypedConstraint, "btPoint2PointConstraint")          \
  X(HingeConstraint, TypedConstraint, "btHingeConstraint")                      \
  X(ConeTwistConstraint, TypedConstraint, "btConeTwistConstraint")              \
  X(SliderConstraint, TypedConstraint, "btSliderConstraint")                    \
  X(Generic6DofConstraint, TypedConstraint, "btGeneric6DofConstraint")          \
  X(Generic6DofSpringConstraint, Generic6DofConstraint,                         \
    "btGeneric6DofSpringConstraint")                                            \
  X(Generic6DofSpring2Constraint, TypedConstraint, "btGeneric6DofSpring2Constraint") \
  X(FixedConstraint, Generic6DofSpring2Constraint, "btFixedConstraint")         \
  X(JointFeedback, Any, "btJointFeedback")                                      \
  X(Action, Any, "btActionInterface")                                           \
  X(CharacterController, Action, "btKinematicCharacterController")              \
  X(RaycastVehicle, Action, "btRaycastVehicle")                                 \
  X(VehicleTuning, Any, "btVehicleTuning")                                      \
  X(VehicleRaycaster, Any, "btVehicleRaycaster")                                \
  X(DefaultVehicleRaycaster, VehicleRaycaster, "btDefaultVehicleRaycaster")     \
  X(VehicleRaycasterResult, Any, "btVehicleRaycasterResult")                    \
  X(WheelInfoConstructionInfo, Any, "btWheelInfoConstructionInfo")              \
  X(WheelInfo, Any, "btWheelInfo")                                              \
  X(RaycastInfo, Any, "RaycastInfo")                                            \
  X(VoidPtr, Any, "VoidPtr")

// The values count up from 0 in list order, which is what lets the table be indexed by kind. Count
// comes last and so equals the number of kinds; it is not a kind itself and has no row, so it must
// not be passed to the functions below. The one-byte type leaves room for 255 kinds, with Count at
// 255; beyond that the enum no longer compiles. Any has to stay its own parent, as it is the top
// of every chain.
enum class PhysKind : uint8_t {
// Takes only the first column. The comma after each kind lets Count follow the expanded list
// directly.
#define ZELO_PHYS_KIND_ENUM(kind, parent, name) kind,
  // Expands to Any = 0, QuadWord = 1, Vector3 = 2, Vector4 = 3 and so on. A kind added in the
  // middle shifts the later numbers, and the table shifts with them because it comes from the same
  // list. Parents are given by name, so a parent need not stand before its subclasses.
  ZELO_PHYS_KINDS(ZELO_PHYS_KIND_ENUM)
#undef ZELO_PHYS_KIND_ENUM
  Count
};

// The kind a kind derives from; Any at the top.
PhysKind physParentKind(PhysKind kind);
// True when a handle of `kind` may be used where `wanted` is expected.
bool physKindIsA(PhysKind kind, PhysKind wanted);
// The third column of the list, a string literal that lives as long as the program and is not to
// be freed. It can differ from the enumerator: Solver gives "btConstraintSolver" and GImpactShape
// gives "btGImpactShapeInterface".
const char* physKindName(PhysKind kind);

} // namespace zelo
