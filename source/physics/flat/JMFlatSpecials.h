#pragma once
// Definitions of the flat functions that do more than one Bullet call:
// lifetimes the registry must know of, world membership, queries and steps
// that must not be re-entered, and the functions whose arguments differ
// from Bullet's.
// Thread: script.
#include "JMFlatAdapters.h"
#include "JMPhysicsChecks.h"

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

// Sets a transform from 16 floats in column-major order: a Float32Array or
// ArrayBuffer of at least 64 bytes, or an array of 16 numbers; anything
// else changes nothing (logged).
void setFromOpenGLMatrix(btTransform* transform, JSValueRef matrix);
inline constexpr auto kSetFromOpenGLMatrix = [](btTransform* t, JSValueRef m) {
  setFromOpenGLMatrix(t, m);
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

inline constexpr auto kSetCollisionShape = [](btCollisionObject* o, btCollisionShape& shape) {
  if (registry().isMember(o) && !phys::shapeUsable(&shape, "setCollisionShape")) return;
  registry().removeUse(o, o->getCollisionShape());
  registry().addUse(o, &shape);
  o->setCollisionShape(&shape);
};
inline constexpr auto kSetMotionState = [](btRigidBody* body, btMotionState& state) {
  auto* key = static_cast<btCollisionObject*>(body);
  registry().removeUse(key, body->getMotionState());
  registry().addUse(key, &state);
  JMPhysicsRegistry::BusyScope busy(registry());  // the state's handler runs inside
  body->setMotionState(&state);
};
inline constexpr auto kSetGhostPairCallback = [](btOverlappingPairCache* cache,
                                                 btOverlappingPairCallback* callback) {
  registry().dropUses(cache);
  registry().addUse(cache, callback);
  cache->setInternalGhostPairCallback(callback);
};
inline constexpr auto kAddChildShape = [](btCompoundShape* compound, const btTransform& t,
                                          btCollisionShape& child) {
  if (!phys::childAllowed(compound, &child, "addChildShape")) return;
  registry().addUse(static_cast<btCollisionShape*>(compound), &child);
  compound->addChildShape(t, &child);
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
inline btAxisSweep3* newAxisSweep(const btVector3& worldMin, const btVector3& worldMax,
                                  int64_t maxHandles, btOverlappingPairCache* cache,
                                  bool noRaycastAccelerator) {
  if (!phys::axisSweepSizeOk(maxHandles, "btAxisSweep3")) return nullptr;
  return new btAxisSweep3(worldMin, worldMax, static_cast<unsigned short>(maxHandles), cache,
                          noRaycastAccelerator);
}

// ---- indices checked against the count they index ---------------------------------

inline constexpr auto kRemoveChildShape = [](btCompoundShape* compound, int64_t index) {
  if (!phys::indexOk(static_cast<int32_t>(index), compound->getNumChildShapes(), "removeChildShapeByIndex")) return;
  registry().removeUse(static_cast<btCollisionShape*>(compound),
                       compound->getChildShape(static_cast<int>(index)));
  compound->removeChildShapeByIndex(static_cast<int>(index));
};
inline constexpr auto kGetChildShape = [](btCompoundShape* compound, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), compound->getNumChildShapes(), "getChildShape")) return 0;
  return phys::handleOf(compound->getChildShape(static_cast<int>(index)));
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
inline constexpr auto kGetOverlappingObject = [](btGhostObject* ghost,
                                                 int64_t index) -> btCollisionObject* {
  if (!phys::indexOk(static_cast<int32_t>(index), ghost->getNumOverlappingObjects(), "getOverlappingObject")) return nullptr;
  return ghost->getOverlappingObject(static_cast<int>(index));
};
// Manifolds and their points live until the next step: volatile handles.
inline constexpr auto kGetManifold = [](btDispatcher* dispatcher, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), dispatcher->getNumManifolds(), "getManifoldByIndexInternal")) return 0;
  return registry().addVolatile(dispatcher->getManifoldByIndexInternal(static_cast<int>(index)),
                                PhysKind::PersistentManifold);
};
inline constexpr auto kGetContactPoint = [](btPersistentManifold* manifold,
                                            int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), manifold->getNumContacts(), "getContactPoint")) return 0;
  return registry().addVolatile(&manifold->getContactPoint(static_cast<int>(index)),
                                PhysKind::ManifoldPoint);
};
inline constexpr auto kGetRow = [](btMatrix3x3* matrix, int64_t row) -> int64_t {
  static btVector3 scratch;
  if (!phys::indexOk(static_cast<int32_t>(row), 3, "btMatrix3x3_getRow_1")) return 0;
  scratch = matrix->getRow(static_cast<int>(row));
  return registry().addScratch(&scratch, PhysKind::Vector3);
};

// ---- result arrays ---------------------------------------------------------------

template <class A>
inline constexpr auto kAt = [](A* array, int64_t index) {
  using T = std::remove_cvref_t<decltype((*array)[0])>;
  if (!phys::indexOk(static_cast<int32_t>(index), array->size(), "at")) return T{};
  return (*array)[static_cast<int>(index)];
};
inline constexpr auto kVector3At = [](tVector3Array* array, int64_t index) -> int64_t {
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
  return registry().addVolatile(&wheel, PhysKind::WheelInfo);
};
inline constexpr auto kGetWheelInfo = [](btRaycastVehicle* v, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), v->getNumWheels(), "getWheelInfo")) return 0;
  return registry().addVolatile(&v->getWheelInfo(static_cast<int>(index)), PhysKind::WheelInfo);
};
inline constexpr auto kGetWheelTransform = [](btRaycastVehicle* v, int64_t index) -> int64_t {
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
