#pragma once
// Definitions of the flat functions that do more than one Bullet call:
// lifetimes the registry must know of, world membership, queries and steps
// that must not be re-entered, and the functions whose arguments differ
// from Bullet's.
// Thread: script.
#include "JMAxisSweep3.h"
#include "JMFlatAdapters.h"
#include "JMPhysicsChecks.h"
#include "JMShapeNesting.h"

#include "JMLog.h"

namespace zelo::flat {

// Makes a rigid body; the body then uses the record's motion state and shape.
btRigidBody* newRigidBody(const btRigidBodyConstructionInfo& info);
// Makes a heightfield from the samples of an ArrayBuffer or typed array of
// at least width * length samples; null (logged) for anything else.
btCollisionShape* newHeightfield(int width, int length, JSValueRef samples, btScalar heightScale,
                                 btScalar minHeight, btScalar maxHeight, int upAxis, int type,
                                 bool flipQuadEdges);

inline constexpr auto kNewRigidBody = [](const btRigidBodyConstructionInfo& info) {
  return newRigidBody(info);
};
inline constexpr auto kNewHeightfield = [](int64_t width, int64_t length, JSValueRef samples,
                                           btScalar heightScale, btScalar minHeight,
                                           btScalar maxHeight, int64_t upAxis, int64_t type,
                                           bool flip) {
  return newHeightfield(static_cast<int>(width), static_cast<int>(length), samples, heightScale,
                        minHeight, maxHeight, static_cast<int>(upAxis), static_cast<int>(type),
                        flip);
};

// Frees only what the registry knows as freeable: nothing the script can
// reach is a plain pointer, so every handle is refused.
inline constexpr auto kDestroyVoidPtr = [](int64_t handle) {
  registry().destroy(handle, PhysKind::VoidPtr, "VoidPtr___destroy___0");
};

// Sets a transform from 16 floats in column-major order; a value that is
// no such matrix changes nothing (logged).
inline constexpr auto kSetFromOpenGLMatrix = [](btTransform* t, const ScriptMatrix& matrix) {
  t->setFromOpenGLMatrix(matrix.m);
};

// Runs the callback's own addSingleResult; the object wrappers Bullet
// would pass cannot come from script, so none is passed.
inline constexpr auto kContactAddSingleResult =
    [](ContactResultCallback* callback, btManifoldPoint& point, int64_t, int64_t part0,
       int64_t index0, int64_t, int64_t part1, int64_t index1) {
      return callback->addSingleResult(point, nullptr, static_cast<int>(part0),
                                       static_cast<int>(index0), nullptr, static_cast<int>(part1),
                                       static_cast<int>(index1));
    };

// The ground object of a wheel's raycast record: a rigid body or nothing.
inline constexpr auto kSetGroundObject = [](RaycastInfo* info, btRigidBody* body) {
  info->m_groundObject = body;
};

// ---- lifetimes: what an object keeps a pointer to ---------------------------------

// In a world, the object's pairs keep collision algorithms made for the old
// shape: they are dropped and the bounds renewed, as Bullet's own examples
// do when a shape changes.
void setCollisionShape(btCollisionObject* object, btCollisionShape& shape);
inline constexpr auto kSetCollisionShape = [](btCollisionObject* o, btCollisionShape& shape) {
  setCollisionShape(o, shape);
};
inline constexpr auto kSetMotionState = [](btRigidBody* body, btMotionState& state) {
  auto* key = static_cast<btCollisionObject*>(body);
  registry().removeUse(key, body->getMotionState());
  registry().addUse(key, &state);
  JMPhysicsRegistry::BusyScope busy(registry());  // the state's handler runs inside
  body->setMotionState(&state);
};
// Only a ghost pair callback: a pair cache as its own (or another's)
// callback adds each pair to itself again, for ever. Another ghost pair
// callback does the same work as the one it replaces.
inline constexpr auto kSetGhostPairCallback = [](btOverlappingPairCache* cache,
                                                 btGhostPairCallback* callback) {
  if (!callback && !phys::ghostsHoldNoPairs(*cache, "btOverlappingPairCache_setInternalGhostPairCallback_1")) return;
  registry().dropUses(cache);
  registry().addUse(cache, callback);
  cache->setInternalGhostPairCallback(callback);
};
inline constexpr auto kAddChildShape = [](btCompoundShape* compound, const btTransform& t,
                                          btCollisionShape& child) {
  if (!phys::childAllowed(compound, &child, "addChildShape")) return;
  registry().addUse(static_cast<btCollisionShape*>(compound), &child);
  compound->addChildShape(t, &child);
  JMShapeNesting::getInstance().added(compound, &child);
};

// ---- Bullet's own preconditions ---------------------------------------------------

// A tree over an empty mesh has no root; a shape without its tree has none
// to query.
inline constexpr auto kNewBvhMesh = [](btStridingMeshInterface& mesh, bool quantized,
                                       bool build) -> btBvhTriangleMeshShape* {
  const char* method = "btBvhTriangleMeshShape_btBvhTriangleMeshShape";
  if (!phys::meshHasTriangles(mesh, method)) return nullptr;
  if (!build) {
    JM_LOG_ERROR("zeloMorixBullet::%s: a shape without its tree cannot collide", method);
    return nullptr;
  }
  return new btBvhTriangleMeshShape(&mesh, quantized, build);
};
inline constexpr auto kUpdateBound = [](btGImpactShapeInterface* shape) {
  if (phys::boundable(*shape, "updateBound")) shape->updateBound();
};
inline constexpr auto kNewCharacter = [](btPairCachingGhostObject* ghost, btConvexShape* shape,
                                         btScalar stepHeight,
                                         const btVector3& up) -> btKinematicCharacterController* {
  if (!ghost || !shape) {
    JM_LOG_ERROR("zeloMorixBullet::btKinematicCharacterController: needs a ghost object and a shape");
    return nullptr;
  }
  return new btKinematicCharacterController(ghost, shape, stepHeight, up);
};
inline constexpr auto kPreStep = [](btKinematicCharacterController* c, btCollisionWorld* world) {
  if (phys::characterInWorld(*c, world, "preStep")) c->preStep(world);
};
inline constexpr auto kPlayerStep = [](btKinematicCharacterController* c, btCollisionWorld* world,
                                       btScalar dt) {
  if (phys::characterInWorld(*c, world, "playerStep")) c->playerStep(world, dt);
};
inline constexpr auto kUpdateAction = [](btActionInterface* action, btCollisionWorld* world,
                                         btScalar dt) {
  auto* character = dynamic_cast<btKinematicCharacterController*>(action);
  if (character && !phys::characterInWorld(*character, world, "updateAction")) return;
  action->updateAction(world, dt);
};
inline constexpr auto kCharacterUpdateAction = [](btKinematicCharacterController* character,
                                                  btCollisionWorld* world, btScalar dt) {
  kUpdateAction(character, world, dt);
};
// Bullet bounds a body through its shape.
inline constexpr auto kBodyAabb = [](const btRigidBody* body, btVector3& min, btVector3& max) {
  if (phys::shapeUsable(body->getCollisionShape(), "getAabb")) body->getAabb(min, max);
};
// A vehicle drives its chassis and casts its wheels' rays through the
// raycaster's world: none of them may be missing.
inline constexpr auto kNewVehicleRaycaster = [](btDynamicsWorld* world) -> btDefaultVehicleRaycaster* {
  if (!world) {
    JM_LOG_ERROR("zeloMorixBullet::btDefaultVehicleRaycaster: needs a world");
    return nullptr;
  }
  return new btDefaultVehicleRaycaster(world);
};
inline constexpr auto kNewVehicle = [](const btVehicleTuning& tuning, btRigidBody* chassis,
                                       btVehicleRaycaster* raycaster) -> btRaycastVehicle* {
  if (!chassis || !raycaster) {
    JM_LOG_ERROR("zeloMorixBullet::btRaycastVehicle: needs a chassis and a raycaster");
    return nullptr;
  }
  return new btRaycastVehicle(tuning, chassis, raycaster);
};
// Bullet's continuous dispatch is unfinished: its compound algorithm runs
// child algorithms it never made. Only the discrete dispatch is taken.
inline constexpr auto kSetDispatchFunc = [](btDispatcherInfo* info, int64_t dispatch) {
  if (dispatch != btDispatcherInfo::DISPATCH_DISCRETE) {
    JM_LOG_ERROR("zeloMorixBullet::btDispatcherInfo_set_m_dispatchFunc_1: only 1 (discrete) is supported");
    return;
  }
  info->m_dispatchFunc = static_cast<int>(dispatch);
};
inline btAxisSweep3* newAxisSweep(const btVector3& worldMin, const btVector3& worldMax,
                                  int64_t maxHandles, btOverlappingPairCache* cache,
                                  bool noRaycastAccelerator) {
  if (!phys::axisSweepSizeOk(maxHandles, "btAxisSweep3") ||
      !phys::axisSweepBoundsOk(worldMin, worldMax, "btAxisSweep3")) {
    return nullptr;
  }
  // A cache Bullet made belongs to its broadphase or ghost, which frees it.
  if (cache && !registry().isOwned(cache)) {
    JM_LOG_ERROR("zeloMorixBullet::btAxisSweep3: the pair cache belongs to another object");
    return nullptr;
  }
  return new JMAxisSweep3(worldMin, worldMax, static_cast<unsigned short>(maxHandles), cache,
                          noRaycastAccelerator);
}

// ---- indices checked against the count they index ---------------------------------

inline constexpr auto kRemoveChildShape = [](btCompoundShape* compound, int64_t index) {
  if (!phys::indexOk(static_cast<int32_t>(index), compound->getNumChildShapes(), "removeChildShapeByIndex")) return;
  btCollisionShape* child = compound->getChildShape(static_cast<int>(index));
  registry().removeUse(static_cast<btCollisionShape*>(compound), child);
  compound->removeChildShapeByIndex(static_cast<int>(index));
  JMShapeNesting::getInstance().removed(compound, child);
};
inline constexpr auto kGetChildShape = [](const btCompoundShape* compound, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), compound->getNumChildShapes(), "getChildShape")) return 0;
  return registry().handleFor(compound->getChildShape(static_cast<int>(index)), PhysKind::CollisionShape);
};
inline constexpr auto kUpdateChildTransform3 = [](btCompoundShape* compound, int64_t index,
                                                  const btTransform& t, bool recalculate) {
  if (!phys::indexOk(static_cast<int32_t>(index), compound->getNumChildShapes(), "updateChildTransform")) return;
  compound->updateChildTransform(static_cast<int>(index), t, recalculate);
};
inline constexpr auto kUpdateChildTransform2 = [](btCompoundShape* compound, int64_t index,
                                                  const btTransform& t) {
  kUpdateChildTransform3(compound, index, t, true);
};
inline constexpr auto kGetOverlappingObject = [](const btGhostObject* ghost,
                                                 int64_t index) -> const btCollisionObject* {
  if (!phys::indexOk(static_cast<int32_t>(index), ghost->getNumOverlappingObjects(), "getOverlappingObject")) return nullptr;
  return ghost->getOverlappingObject(static_cast<int>(index));
};
// Manifolds and their points live until the next step: volatile handles.
inline constexpr auto kGetManifold = [](const btDispatcher* dispatcher, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), dispatcher->getNumManifolds(), "getManifoldByIndexInternal")) return 0;
  // Bullet has no const form of this getter.
  auto* d = const_cast<btDispatcher*>(dispatcher);
  return registry().addVolatile(d->getManifoldByIndexInternal(static_cast<int>(index)),
                                PhysKind::PersistentManifold);
};
inline constexpr auto kGetContactPoint = [](const btPersistentManifold* manifold,
                                            int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), manifold->getNumContacts(), "getContactPoint")) return 0;
  return registry().addVolatile(&manifold->getContactPoint(static_cast<int>(index)),
                                PhysKind::ManifoldPoint);
};
inline constexpr auto kGetRow = [](const btMatrix3x3* matrix, int64_t row) -> int64_t {
  static btVector3 scratch;
  if (!phys::indexOk(static_cast<int32_t>(row), 3, "btMatrix3x3_getRow_1")) return 0;
  scratch = matrix->getRow(static_cast<int>(row));
  return registry().addScratch(&scratch, PhysKind::Vector3);
};

// ---- result arrays ---------------------------------------------------------------

template <class A>
inline constexpr auto kAt = [](const A* array, int64_t index) {
  using T = std::remove_cvref_t<decltype((*array)[0])>;
  if (!phys::indexOk(static_cast<int32_t>(index), array->size(), "at")) return T{};
  return (*array)[static_cast<int>(index)];
};
inline constexpr auto kVector3At = [](const tVector3Array* array, int64_t index) -> int64_t {
  static btVector3 scratch;
  if (!phys::indexOk(static_cast<int32_t>(index), array->size(), "tVector3Array_at_1")) return 0;
  scratch = (*array)[static_cast<int>(index)];
  return registry().addScratch(&scratch, PhysKind::Vector3);
};
// Growing moves the elements and clearing frees them: handles of elements
// end with either.
template <class A, class V>
void pushBack(A* array, const V& value) {
  bool grows = array->size() == array->capacity();
  array->push_back(value);
  if (grows) registry().touch();
}
inline constexpr auto kPushBackVector = [](tVector3Array* a, const btVector3& v) { pushBack(a, v); };
inline constexpr auto kPushBackScalar = [](tScalarArray* a, btScalar v) { pushBack(a, v); };
inline constexpr auto kPushBackObject = [](tBtCollisionObjectArray* a, const btCollisionObject* o) {
  pushBack(a, o);
};
template <class A>
inline constexpr auto kClearArray = [](A* array) {
  array->clear();
  registry().touch();
};
template <class A>
inline constexpr auto kPopBack = [](A* array) {
  if (array->size() == 0) return;
  array->pop_back();
  registry().touch();
};

// ---- degrees of freedom and wheels ---------------------------------------------------

inline constexpr auto kSpring_enableSpring = [](btGeneric6DofSpringConstraint* c, int64_t index,
                                               bool on) {
  if (phys::indexOk(static_cast<int32_t>(index), 6, "enableSpring")) c->enableSpring(static_cast<int>(index), on);
};
inline constexpr auto kSpring_setStiffness = [](btGeneric6DofSpringConstraint* c, int64_t index,
                                               btScalar value) {
  if (phys::indexOk(static_cast<int32_t>(index), 6, "setStiffness")) c->setStiffness(static_cast<int>(index), value);
};
inline constexpr auto kSpring_setDamping = [](btGeneric6DofSpringConstraint* c, int64_t index,
                                             btScalar value) {
  if (phys::indexOk(static_cast<int32_t>(index), 6, "setDamping")) c->setDamping(static_cast<int>(index), value);
};
// Wheel records move when a wheel is added: their handles are volatile.
inline constexpr auto kAddWheel = [](btRaycastVehicle* v, const btVector3& connection,
                                     const btVector3& direction, const btVector3& axle,
                                     btScalar restLength, btScalar radius,
                                     const btVehicleTuning& tuning, bool front) -> int64_t {
  registry().touch();
  btWheelInfo& wheel = v->addWheel(connection, direction, axle, restLength, radius, tuning, front);
  // Bullet leaves the ray's record unset until the first ray cast, and
  // updateFriction follows its ground object.
  const btVector3 zero(0, 0, 0);
  wheel.m_raycastInfo.m_contactNormalWS = zero;
  wheel.m_raycastInfo.m_contactPointWS = zero;
  wheel.m_raycastInfo.m_suspensionLength = restLength;
  wheel.m_raycastInfo.m_hardPointWS = zero;
  wheel.m_raycastInfo.m_wheelDirectionWS = direction;
  wheel.m_raycastInfo.m_wheelAxleWS = axle;
  wheel.m_raycastInfo.m_isInContact = false;
  wheel.m_raycastInfo.m_groundObject = nullptr;
  return registry().addVolatile(&wheel, PhysKind::WheelInfo);
};
inline constexpr auto kGetWheelInfo = [](const btRaycastVehicle* v, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "getWheelInfo")) return 0;
  return registry().addVolatile(&v->getWheelInfo(static_cast<int>(index)), PhysKind::WheelInfo);
};
inline constexpr auto kGetWheelTransform = [](const btRaycastVehicle* v, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "getWheelTransformWS")) return 0;
  auto& transform = const_cast<btTransform&>(v->getWheelTransformWS(static_cast<int>(index)));
  return registry().addVolatile(&transform, PhysKind::Transform);
};
inline constexpr auto kApplyEngineForce = [](btRaycastVehicle* v, btScalar force, int64_t index) {
  if (phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "applyEngineForce")) v->applyEngineForce(force, static_cast<int>(index));
};
inline constexpr auto kSetBrake = [](btRaycastVehicle* v, btScalar brake, int64_t index) {
  if (phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "setBrake")) v->setBrake(brake, static_cast<int>(index));
};
// A ground object the script set may have been destroyed since: only
// Bullet's fixed body or a live body is followed.
inline constexpr auto kUpdateFriction = [](btRaycastVehicle* v, btScalar dt) {
  for (int i = 0; i < v->getNumWheels(); ++i) {
    void*& ground = v->getWheelInfo(i).m_raycastInfo.m_groundObject;
    auto* body = static_cast<btRigidBody*>(ground);
    if (body && body != &btTypedConstraint::getFixedBody() &&
        !registry().isLive(static_cast<btCollisionObject*>(body), PhysKind::RigidBody)) {
      ground = nullptr;
    }
  }
  v->updateFriction(dt);
};
inline constexpr auto kGetSteeringValue = [](const btRaycastVehicle* v, int64_t index) -> btScalar {
  if (!phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "getSteeringValue")) return 0;
  return v->getSteeringValue(static_cast<int>(index));
};
inline constexpr auto kSetSteeringValue = [](btRaycastVehicle* v, btScalar steering, int64_t index) {
  if (phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "setSteeringValue")) v->setSteeringValue(steering, static_cast<int>(index));
};

inline constexpr auto kUpdateWheelTransform = [](btRaycastVehicle* v, int64_t index,
                                                 bool interpolated) {
  if (phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "updateWheelTransform")) {
    v->updateWheelTransform(static_cast<int>(index), interpolated);
  }
};
// The axes index the chassis basis: each must be 0, 1 or 2.
inline constexpr auto kSetCoordinateSystem = [](btRaycastVehicle* v, int64_t right, int64_t up,
                                                int64_t forward) {
  for (int64_t axis : {right, up, forward}) {
    if (!phys::indexOk(static_cast<int32_t>(axis), 3, "setCoordinateSystem")) return;
  }
  v->setCoordinateSystem(static_cast<int>(right), static_cast<int>(up), static_cast<int>(forward));
};

// The first argument is ignored; the second is answered if it is a body.
inline constexpr auto kUpcast = [](int64_t, int64_t object) -> int64_t {
  auto* o = registry().get<btCollisionObject>(object, PhysKind::CollisionObject, "btRigidBody_upcast_1");
  return o && btRigidBody::upcast(o) ? object : 0;
};

} // namespace zelo::flat
