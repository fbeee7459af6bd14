/*
 * Turns C++ types into ownership and type facts at compile time, so code templated on a Bullet
 * class needs no switch of its own. A parameter or result type is first reduced to its bare class,
 * then looked up in one table of explicit specializations; the concept tells whether an entry
 * exists and the constant reads it. Root and isPartOfItsOwner skip that reduction and compare the
 * class as given, so they need the plain class: a pointer type matches none of their tests. The
 * last function answers its question at run time, from a kind value instead of a type.
 */
#pragma once
// The handle kind of each Bullet type the flat functions take or answer,
// and the class an object of that type is freed through.
#include "JMFlatBullet.h"
#include "JMPhysicsKind.h"

#include <type_traits>

namespace zelo::flat {

// Declared without a body on purpose: a type with no specialization leaves KindOf incomplete, so
// naming its value member is a substitution failure inside a constraint and a compile error
// elsewhere. Giving this primary template a body with a default value would make every type count
// as handled and hide a missing table row.
template <class T>
struct KindOf;

// Each use writes one full specialization, whose closing semicolon is already in the macro, so the
// rows below carry none. Type must be a single macro argument, which means that a template type
// with a top-level comma needs an alias first. An alias is the same type as what it names, so
// listing both, or one type twice, is a redefinition error.
#define ZELO_FLAT_KIND(Type, Kind) \
  template <>                      \
  struct KindOf<Type> {            \
    static constexpr PhysKind value = PhysKind::Kind; \
  };

// Lookup is by exact class and ignores inheritance: a class derived from a listed one has no kind
// until it gets its own row. Several classes may share a kind, as btCapsuleShape, btCapsuleShapeX
// and btCapsuleShapeZ all give CapsuleShape, and btConvexInternalShape gives the broader
// ConvexShape. The mapping therefore can't be reversed, and a kind alone doesn't tell the exact
// C++ class. Row order has no effect, but a row must come before the first use that instantiates
// KindOf for its type.
ZELO_FLAT_KIND(btQuadWord, QuadWord)
ZELO_FLAT_KIND(btVector3, Vector3)
ZELO_FLAT_KIND(btVector4, Vector4)
ZELO_FLAT_KIND(btQuaternion, Quaternion)
ZELO_FLAT_KIND(btTransform, Transform)
ZELO_FLAT_KIND(btMatrix3x3, Matrix3x3)
ZELO_FLAT_KIND(btMotionState, MotionState)
ZELO_FLAT_KIND(ZeloMotionState, ZeloMotionState)
ZELO_FLAT_KIND(ZeloMotionState0, ZeloMotionState0)
ZELO_FLAT_KIND(btDefaultMotionState, DefaultMotionState)
ZELO_FLAT_KIND(btCollisionObject, CollisionObject)
ZELO_FLAT_KIND(btRigidBody, RigidBody)
ZELO_FLAT_KIND(btGhostObject, GhostObject)
ZELO_FLAT_KIND(btPairCachingGhostObject, PairCachingGhostObject)
ZELO_FLAT_KIND(btBroadphaseProxy, BroadphaseProxy)
ZELO_FLAT_KIND(btCollisionShape, CollisionShape)
ZELO_FLAT_KIND(btConvexShape, ConvexShape)
ZELO_FLAT_KIND(btConvexInternalShape, ConvexShape)
ZELO_FLAT_KIND(btPolyhedralConvexShape, ConvexShape)
ZELO_FLAT_KIND(btBoxShape, BoxShape)
ZELO_FLAT_KIND(btSphereShape, SphereShape)
ZELO_FLAT_KIND(btCapsuleShape, CapsuleShape)
ZELO_FLAT_KIND(btCapsuleShapeX, CapsuleShape)
ZELO_FLAT_KIND(btCapsuleShapeZ, CapsuleShape)
ZELO_FLAT_KIND(btCylinderShape, CylinderShape)
ZELO_FLAT_KIND(btCylinderShapeX, CylinderShape)
ZELO_FLAT_KIND(btCylinderShapeZ, CylinderShape)
ZELO_FLAT_KIND(btConeShape, ConeShape)
ZELO_FLAT_KIND(btConeShapeX, ConeShape)
ZELO_FLAT_KIND(btConeShapeZ, ConeShape)
ZELO_FLAT_KIND(btConvexHullShape, ConvexHullShape)
ZELO_FLAT_KIND(btConvexTriangleMeshShape, ConvexTriangleMeshShape)
ZELO_FLAT_KIND(btConcaveShape, ConcaveShape)
ZELO_FLAT_KIND(btStaticPlaneShape, StaticPlaneShape)
ZELO_FLAT_KIND(btTriangleMeshShape, TriangleMeshShape)
ZELO_FLAT_KIND(btBvhTriangleMeshShape, BvhTriangleMeshShape)
ZELO_FLAT_KIND(btHeightfieldTerrainShape, HeightfieldTerrainShape)
ZELO_FLAT_KIND(btCompoundShape, CompoundShape)
ZELO_FLAT_KIND(btGImpactShapeInterface, GImpactShape)
ZELO_FLAT_KIND(btGImpactMeshShape, GImpactMeshShape)
ZELO_FLAT_KIND(btStridingMeshInterface, StridingMesh)
ZELO_FLAT_KIND(btTriangleIndexVertexArray, StridingMesh)
ZELO_FLAT_KIND(btTriangleMesh, TriangleMesh)
ZELO_FLAT_KIND(btCollisionConfiguration, CollisionConfiguration)
ZELO_FLAT_KIND(btDefaultCollisionConfiguration, DefaultCollisionConfiguration)
ZELO_FLAT_KIND(btDefaultCollisionConstructionInfo, DefaultCollisionConstructionInfo)
ZELO_FLAT_KIND(btDispatcher, Dispatcher)
ZELO_FLAT_KIND(btCollisionDispatcher, CollisionDispatcher)
ZELO_FLAT_KIND(btBroadphaseInterface, Broadphase)
ZELO_FLAT_KIND(btDbvtBroadphase, DbvtBroadphase)
ZELO_FLAT_KIND(btAxisSweep3, AxisSweep3)
ZELO_FLAT_KIND(btOverlappingPairCallback, OverlappingPairCallback)
ZELO_FLAT_KIND(btOverlappingPairCache, OverlappingPairCache)
ZELO_FLAT_KIND(btGhostPairCallback, GhostPairCallback)
ZELO_FLAT_KIND(btConstraintSolver, Solver)
ZELO_FLAT_KIND(btSequentialImpulseConstraintSolver, SequentialImpulseSolver)
ZELO_FLAT_KIND(btDispatcherInfo, DispatcherInfo)
ZELO_FLAT_KIND(btContactSolverInfo, SolverInfo)
ZELO_FLAT_KIND(btContactSolverInfoData, SolverInfo)
ZELO_FLAT_KIND(btPersistentManifold, PersistentManifold)
ZELO_FLAT_KIND(btManifoldPoint, ManifoldPoint)
ZELO_FLAT_KIND(btCollisionWorld, CollisionWorld)
ZELO_FLAT_KIND(btDynamicsWorld, DynamicsWorld)
ZELO_FLAT_KIND(btDiscreteDynamicsWorld, DiscreteDynamicsWorld)
ZELO_FLAT_KIND(btRigidBodyConstructionInfo, RigidBodyConstructionInfo)
ZELO_FLAT_KIND(RayResultCallback, RayCallback)
ZELO_FLAT_KIND(ClosestRayResultCallback, ClosestRayCallback)
ZELO_FLAT_KIND(AllHitsRayResultCallback, AllHitsRayCallback)
ZELO_FLAT_KIND(ConvexResultCallback, ConvexCallback)
ZELO_FLAT_KIND(ClosestConvexResultCallback, ClosestConvexCallback)
ZELO_FLAT_KIND(AllConvexResultCallback, AllConvexCallback)
ZELO_FLAT_KIND(ContactResultCallback, ContactCallback)
ZELO_FLAT_KIND(ConcreteContactResultCallback, ConcreteContactCallback)
ZELO_FLAT_KIND(LocalShapeInfo, LocalShapeInfo)
ZELO_FLAT_KIND(LocalConvexResult, LocalConvexResult)
ZELO_FLAT_KIND(tVector3Array, Vector3Array)
ZELO_FLAT_KIND(tScalarArray, ScalarArray)
ZELO_FLAT_KIND(tBtCollisionObjectArray, ObjectArray)
ZELO_FLAT_KIND(btTypedConstraint, TypedConstraint)
ZELO_FLAT_KIND(btConstraintSetting, ConstraintSetting)
ZELO_FLAT_KIND(btPoint2PointConstraint, Point2PointConstraint)
ZELO_FLAT_KIND(btHingeConstraint, HingeConstraint)
ZELO_FLAT_KIND(btConeTwistConstraint, ConeTwistConstraint)
ZELO_FLAT_KIND(btSliderConstraint, SliderConstraint)
ZELO_FLAT_KIND(btGeneric6DofConstraint, Generic6DofConstraint)
ZELO_FLAT_KIND(btGeneric6DofSpringConstraint, Generic6DofSpringConstraint)
ZELO_FLAT_KIND(btGeneric6DofSpring2Constraint, Generic6DofSpring2Constraint)
ZELO_FLAT_KIND(btFixedConstraint, FixedConstraint)
ZELO_FLAT_KIND(btJointFeedback, JointFeedback)
ZELO_FLAT_KIND(btActionInterface, Action)
ZELO_FLAT_KIND(btCharacterControllerInterface, Action)
ZELO_FLAT_KIND(btKinematicCharacterController, CharacterController)
ZELO_FLAT_KIND(btRaycastVehicle, RaycastVehicle)
ZELO_FLAT_KIND(btVehicleTuning, VehicleTuning)
ZELO_FLAT_KIND(btVehicleRaycaster, VehicleRaycaster)
ZELO_FLAT_KIND(btDefaultVehicleRaycaster, DefaultVehicleRaycaster)
ZELO_FLAT_KIND(btVehicleRaycasterResult, VehicleRaycasterResult)
ZELO_FLAT_KIND(btWheelInfoConstructionInfo, WheelInfoConstructionInfo)
ZELO_FLAT_KIND(btWheelInfo, WheelInfo)
ZELO_FLAT_KIND(RaycastInfo, RaycastInfo)

#undef ZELO_FLAT_KIND

template <class T>
using Bare = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;

// True when the type, once stripped of reference, const and one pointer level, has a row in the
// table. For example const btVector3& and btVector3* both reduce to btVector3 and pass, while
// btScalar, void* and btCollisionShape** (which leaves btCollisionShape*) fail. It doesn't tell a
// value from a pointer or reference, so code that treats these differently has to test for that
// separately.
template <class T>
concept Handled = requires { KindOf<Bare<T>>::value; };

// Uses the same reduction as Handled, so the two agree on every type; constrain on Handled first,
// since an unlisted type here stops compilation. Traced: const btCapsuleShapeX* loses its pointer,
// then its const, and btCapsuleShapeX yields PhysKind::CapsuleShape.
template <class T>
constexpr PhysKind kKind = KindOf<Bare<T>>::value;

// The class whose (virtual) destructor frees a T: the root of its Bullet
// hierarchy, or T itself for plain records.
template <class T>
using Root = std::conditional_t<
    std::is_base_of_v<btCollisionShape, T>, btCollisionShape,
    std::conditional_t<
        std::is_base_of_v<btCollisionObject, T>, btCollisionObject,
        std::conditional_t<
            std::is_base_of_v<btTypedConstraint, T>, btTypedConstraint,
            std::conditional_t<
                std::is_base_of_v<btMotionState, T>, btMotionState,
                std::conditional_t<
                    std::is_base_of_v<btActionInterface, T>, btActionInterface,
                    std::conditional_t<
                        std::is_base_of_v<btCollisionWorld, T>, btCollisionWorld,
                        std::conditional_t<
                            std::is_base_of_v<btStridingMeshInterface, T>, btStridingMeshInterface,
                            std::conditional_t<
                                std::is_base_of_v<btOverlappingPairCallback, T>,
                                btOverlappingPairCallback,
                                std::conditional_t<
                                    std::is_base_of_v<btBroadphaseInterface, T>,
                                    btBroadphaseInterface,
                                    std::conditional_t<
                                        std::is_base_of_v<btDispatcher, T>, btDispatcher,
                                        std::conditional_t<
                                            std::is_base_of_v<btCollisionConfiguration, T>,
                                            btCollisionConfiguration,
                                            std::conditional_t<
                                                std::is_base_of_v<btConstraintSolver, T>,
                                                btConstraintSolver,
                                                std::conditional_t<
                                                    std::is_base_of_v<btVehicleRaycaster, T>,
                                                    btVehicleRaycaster,
                                                    std::conditional_t<
                                                        std::is_base_of_v<RayResultCallback, T>,
                                                        RayResultCallback,
                                                        std::conditional_t<
                                                            std::is_base_of_v<ConvexResultCallback, T>,
                                                            ConvexResultCallback,
                                                            std::conditional_t<
                                                                std::is_base_of_v<ContactResultCallback,
                                                                                  T>,
                                                                ContactResultCallback, T>>>>>>>>>>>>>>>>;

// Types Bullet makes inside another object and answers pointers to (the
// broadphase's pair cache, values and records): their handles are parts of
// the object asked. Every other type is made and destroyed by the script.
template <class T>
inline constexpr bool isPartOfItsOwner =
    std::is_same_v<T, btOverlappingPairCache> || std::is_same_v<T, btVector3> ||
    std::is_same_v<T, btVector4> || std::is_same_v<T, btQuaternion> ||
    std::is_same_v<T, btTransform> || std::is_same_v<T, btMatrix3x3> ||
    std::is_same_v<T, btDispatcherInfo> || std::is_same_v<T, btContactSolverInfo> ||
    std::is_same_v<T, btWheelInfo> || std::is_same_v<T, RaycastInfo> ||
    std::is_same_v<T, btManifoldPoint> || std::is_same_v<T, btPersistentManifold> ||
    std::is_same_v<T, LocalShapeInfo> || std::is_same_v<T, LocalConvexResult> ||
    std::is_same_v<T, tVector3Array> || std::is_same_v<T, tScalarArray> ||
    std::is_same_v<T, tBtCollisionObjectArray>;

// Objects another object may keep a pointer to: taking one as an argument
// of a constructor makes the new object a user of it.
inline bool isKeptByUsers(PhysKind kind) {
  // The list names broad kinds and leaves narrower ones to physKindIsA, so a BoxShape is covered
  // by the CollisionShape entry as long as that function places it there. The entries match
  // pointers that Bullet objects store: a rigid body holds its shape and motion state, a dynamics
  // world its dispatcher, broadphase and solver, and btDefaultVehicleRaycaster its world. A kind
  // whose pointer is stored but which no entry covers would leave that use unrecorded.
  for (PhysKind k : {PhysKind::CollisionShape, PhysKind::MotionState, PhysKind::CollisionObject,
                     PhysKind::StridingMesh, PhysKind::Dispatcher, PhysKind::Broadphase,
                     PhysKind::Solver, PhysKind::CollisionConfiguration,
                     PhysKind::VehicleRaycaster, PhysKind::CollisionWorld,
                     PhysKind::OverlappingPairCallback, PhysKind::JointFeedback}) {
    // The kind in question goes first and the broad kind second; the relation has a direction, so
    // swapping them would ask something else. One match settles the answer, which makes the order
    // of the list irrelevant.
    if (physKindIsA(kind, k)) return true;
  }
  // Reached when no entry covers the kind, as is meant for values that Bullet copies, such as the
  // btVector3 normal passed to btStaticPlaneShape. A newly added kind also ends here without any
  // compile error unless an entry covers it, so check this list when extending PhysKind.
  return false;
}

} // namespace zelo::flat
