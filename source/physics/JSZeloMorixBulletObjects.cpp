// "zeloMorixBullet": collision objects and rigid bodies.
#include "JSZeloMorixBullet.h"

#include "JMPhysicsAccess.h"
#include "JMPhysicsChecks.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace zelo {

using phys::live;
using phys::own;

namespace {

using Info = btRigidBody::btRigidBodyConstructionInfo;

// Body and vector together, or nothing (each refusal logged).
template <class F>
void withBodyAndVector(int64_t b, int64_t v, const char* method, F f) {
  // Both lookups are made before the test, so when both handles are bad each one is reported, not
  // just the first.
  auto* body = phys::registry().get<btRigidBody>(b, PhysKind::RigidBody, method);
  auto* vector = phys::registry().get<btVector3>(v, PhysKind::Vector3, method);
  if (body && vector) f(*body, *vector);
}

} // namespace

// ---- collision objects ---------------------------------------------------------

#define ZELO_OBJECT(o) auto* object = ZELO_GET(btCollisionObject, CollisionObject, o)

int64_t JSZeloMorixBullet::btCollisionObject_create() {
  return own<btCollisionObject>(new btCollisionObject(), PhysKind::CollisionObject);
}

void JSZeloMorixBullet::btCollisionObject_setContactProcessingThreshold(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setContactProcessingThreshold(value);
}

void JSZeloMorixBullet::btCollisionObject_setActivationState(int64_t o, int32_t state) {
  ZELO_OBJECT(o);
  if (object) object->setActivationState(state);
}

void JSZeloMorixBullet::btCollisionObject_forceActivationState(int64_t o, int32_t state) {
  ZELO_OBJECT(o);
  // Unlike setActivationState, which Bullet ignores while the object is in DISABLE_DEACTIVATION or
  // DISABLE_SIMULATION, this sets the state whatever the current one is. It is the way out of
  // those two states.
  if (object) object->forceActivationState(state);
}

void JSZeloMorixBullet::btCollisionObject_activate(int64_t o, bool force) {
  ZELO_OBJECT(o);
  // Without force Bullet leaves static and kinematic objects as they are. The change goes through
  // setActivationState, so activate does not lift an object out of DISABLE_DEACTIVATION or
  // DISABLE_SIMULATION even with force.
  if (object) object->activate(force);
}

bool JSZeloMorixBullet::btCollisionObject_isActive(int64_t o) {
  ZELO_OBJECT(o);
  if (!object) return false;
  int state = object->getActivationState();
  // WANTS_DEACTIVATION and DISABLE_DEACTIVATION still count as active, since such an object is
  // still simulated. A refused handle answers false, the same as a sleeping object.
  return state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
}

void JSZeloMorixBullet::btCollisionObject_setRestitution(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setRestitution(value);
}

void JSZeloMorixBullet::btCollisionObject_setFriction(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setFriction(value);
}

void JSZeloMorixBullet::btCollisionObject_setRollingFriction(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setRollingFriction(value);
}

int32_t JSZeloMorixBullet::btCollisionObject_getCollisionFlags(int64_t o) {
  ZELO_OBJECT(o);
  return object ? object->getCollisionFlags() : 0;
}

void JSZeloMorixBullet::btCollisionObject_setCollisionFlags(int64_t o, int32_t flags) {
  ZELO_OBJECT(o);
  // The value replaces the whole flag set. To add CF_NO_CONTACT_RESPONSE (4) to a static object
  // (1), a script reads the flags and passes 5; passing 4 alone would drop the static flag.
  if (object) object->setCollisionFlags(flags);
}

int64_t JSZeloMorixBullet::btCollisionObject_getWorldTransform(int64_t o) {
  ZELO_OBJECT(o);
  // The address of the object's own transform is registered, not a copy, and the object is named
  // as the one it belongs to.
  return object ? live(&object->getWorldTransform(), PhysKind::Transform, object) : 0;
}

void JSZeloMorixBullet::btCollisionObject_setCollisionShape(int64_t o, int64_t s) {
  ZELO_OBJECT(o);
  auto* shape = ZELO_GET(btCollisionShape, CollisionShape, s);
  if (!object || !shape) return;
  auto& reg = phys::registry();
  // Only an object the registry counts as a member has its new shape checked for use. The test
  // comes before any change, so a refused shape leaves the old shape and its use record in place.
  if (reg.isMember(object) && !phys::shapeUsable(shape, __func__)) return;
  // The old shape must be read before setCollisionShape replaces it, otherwise the new shape would
  // lose its use and the old one would keep a stale one. An object fresh from
  // btCollisionObject_create has no shape yet, so the pointer here is then null.
  reg.removeUse(object, object->getCollisionShape());
  reg.addUse(object, shape);
  object->setCollisionShape(shape);
}

float JSZeloMorixBullet::btCollisionObject_getCcdMotionThreshold(int64_t o) {
  ZELO_OBJECT(o);
  // 0 is also Bullet's default, which leaves continuous collision detection off, so a refused
  // handle reads like an object that never had it enabled.
  return object ? object->getCcdMotionThreshold() : 0;
}

void JSZeloMorixBullet::btCollisionObject_setCcdMotionThreshold(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setCcdMotionThreshold(value);
}

float JSZeloMorixBullet::btCollisionObject_getCcdSweptSphereRadius(int64_t o) {
  ZELO_OBJECT(o);
  return object ? object->getCcdSweptSphereRadius() : 0;
}

void JSZeloMorixBullet::btCollisionObject_setCcdSweptSphereRadius(int64_t o, float value) {
  ZELO_OBJECT(o);
  if (object) object->setCcdSweptSphereRadius(value);
}

int32_t JSZeloMorixBullet::btCollisionObject_getUserIndex(int64_t o) {
  ZELO_OBJECT(o);
  // Bullet starts the user index at -1, so 0 means either an index set to 0 or a refused handle.
  return object ? object->getUserIndex() : 0;
}

void JSZeloMorixBullet::btCollisionObject_setUserIndex(int64_t o, int32_t index) {
  ZELO_OBJECT(o);
  if (object) object->setUserIndex(index);
}

int32_t JSZeloMorixBullet::btCollisionObject_getActivationState(int64_t o) {
  ZELO_OBJECT(o);
  // Bullet's activation states start at 1 (ACTIVE_TAG), so 0 here can only come from a refused
  // handle or a state forced to 0.
  return object ? object->getActivationState() : 0;
}

void JSZeloMorixBullet::btCollisionObject_setInterpolationAngularVelocity(int64_t o, int64_t v) {
  ZELO_OBJECT(o);
  auto* vector = ZELO_GET(btVector3, Vector3, v);
  // Bullet copies the vector into the object, so no use is recorded and the script's vector is
  // free to change afterwards.
  if (object && vector) object->setInterpolationAngularVelocity(*vector);
}

void JSZeloMorixBullet::btCollisionObject_setInterpolationLinearVelocity(int64_t o, int64_t v) {
  ZELO_OBJECT(o);
  auto* vector = ZELO_GET(btVector3, Vector3, v);
  if (object && vector) object->setInterpolationLinearVelocity(*vector);
}

void JSZeloMorixBullet::btCollisionObject_destroy(int64_t o) {
  phys::registry().destroy(o, PhysKind::CollisionObject, __func__);
}

void JSZeloMorixBullet::btCollisionObject_setInterpolationWorldTransform(int64_t o, int64_t t) {
  ZELO_OBJECT(o);
  auto* transform = ZELO_GET(btTransform, Transform, t);
  if (object && transform) object->setInterpolationWorldTransform(*transform);
}

void JSZeloMorixBullet::btCollisionObject_setWorldTransform(int64_t o, int64_t t) {
  ZELO_OBJECT(o);
  auto* transform = ZELO_GET(btTransform, Transform, t);
  // On a rigid body this moves only the world transform; btRigidBody_setCenterOfMassTransform also
  // brings the interpolation state and the world inertia tensor in line.
  if (object && transform) object->setWorldTransform(*transform);
}

#undef ZELO_OBJECT

// ---- rigid bodies --------------------------------------------------------------

#define ZELO_BODY(b) auto* body = ZELO_GET(btRigidBody, RigidBody, b)

int64_t JSZeloMorixBullet::btRigidBodyConstructionInfo_create(float mass, int64_t m, int64_t s,
                                                             int64_t inertia) {
  btMotionState* state;
  btCollisionShape* shape;
  // The motion state and the shape pass through phys::optional, while the inertia vector is
  // required. All three checks come before the allocation, so an early return leaves nothing to
  // free.
  if (!phys::optional(m, PhysKind::MotionState, __func__, state)) return 0;
  if (!phys::optional(s, PhysKind::CollisionShape, __func__, shape)) return 0;
  auto* localInertia = ZELO_GET(btVector3, Vector3, inertia);
  if (!localInertia) return 0;
  auto* info = new Info(mass, state, shape, *localInertia);
  auto& reg = phys::registry();
  // The info keeps bare pointers to the motion state and the shape, so both are recorded as used
  // by it. The inertia is copied by value and needs no record.
  reg.addUse(info, state);
  reg.addUse(info, shape);
  return own<Info>(info, PhysKind::RigidBodyConstructionInfo);
}

void JSZeloMorixBullet::btRigidBodyConstructionInfo_destroy(int64_t i) {
  // A body already made from this info is unaffected: it copied the values and has its own use
  // records from btRigidBody_create.
  phys::registry().destroy(i, PhysKind::RigidBodyConstructionInfo, __func__);
}

int64_t JSZeloMorixBullet::btRigidBody_create(int64_t i) {
  auto* info = ZELO_GET(Info, RigidBodyConstructionInfo, i);
  if (!info) return 0;
  auto& reg = phys::registry();
  btRigidBody* body;
  {
    // The motion state's handler runs inside the constructor.
    JMPhysicsRegistry::BusyScope busy(reg);
    // The pointer is declared outside the block so that the busy scope covers the constructor
    // alone and has ended before the registry calls below.
    body = new btRigidBody(*info);
  }
  // The body records its own uses beside those of the info, because it goes on pointing at the
  // motion state and the shape after the info is destroyed.
  reg.addUse(body, body->getMotionState());
  reg.addUse(body, body->getCollisionShape());
  // The body is handed over as a btCollisionObject, the same pointer type as in
  // btCollisionObject_create; only the kind tells the two apart.
  return own<btCollisionObject>(body, PhysKind::RigidBody);
}

void JSZeloMorixBullet::btRigidBody_setCenterOfMassTransform(int64_t b, int64_t t) {
  ZELO_BODY(b);
  auto* transform = ZELO_GET(btTransform, Transform, t);
  if (body && transform) body->setCenterOfMassTransform(*transform);
}

void JSZeloMorixBullet::btRigidBody_setSleepingThresholds(int64_t b, float linear, float angular) {
  ZELO_BODY(b);
  // Bullet lets a body grow sleepy only while both its linear and its angular speed are below
  // their thresholds.
  if (body) body->setSleepingThresholds(linear, angular);
}

float JSZeloMorixBullet::btRigidBody_getLinearSleepingThreshold(int64_t b) {
  ZELO_BODY(b);
  return body ? body->getLinearSleepingThreshold() : 0;
}

float JSZeloMorixBullet::btRigidBody_getAngularSleepingThreshold(int64_t b) {
  ZELO_BODY(b);
  return body ? body->getAngularSleepingThreshold() : 0;
}

void JSZeloMorixBullet::btRigidBody_setDamping(int64_t b, float linear, float angular) {
  ZELO_BODY(b);
  // Bullet clamps both values to the range 0 to 1, so a damping of 1.5 is stored as 1.
  if (body) body->setDamping(linear, angular);
}

void JSZeloMorixBullet::btRigidBody_setMassProps(int64_t b, float mass, int64_t inertia) {
  // A mass of 0 makes the body static with an inverse mass of 0; a mass of 2 clears the static
  // flag and gives 0.5. The world inertia tensor is not recomputed here, which is what
  // btRigidBody_updateInertiaTensor is for.
  withBodyAndVector(b, inertia, __func__,
                    [&](btRigidBody& body, btVector3& v) { body.setMassProps(mass, v); });
}

void JSZeloMorixBullet::btRigidBody_setLinearFactor(int64_t b, int64_t v) {
  // The factor scales linear motion per axis: (1, 0, 1) keeps forces and impulses from moving the
  // body along y.
  withBodyAndVector(b, v, __func__, [](btRigidBody& body, btVector3& f) { body.setLinearFactor(f); });
}

void JSZeloMorixBullet::btRigidBody_applyTorque(int64_t b, int64_t v) {
  withBodyAndVector(b, v, __func__, [](btRigidBody& body, btVector3& t) { body.applyTorque(t); });
}

void JSZeloMorixBullet::btRigidBody_applyForce(int64_t b, int64_t force, int64_t at) {
  // The point is the third handle, which withBodyAndVector does not cover, so it is looked up
  // first and tested inside the lambda. The position is relative to the centre of mass: a force of
  // (0, 10, 0) at (1, 0, 0) adds a torque of (0, 0, 10) when the factors are 1.
  auto* point = ZELO_GET(btVector3, Vector3, at);
  withBodyAndVector(b, force, __func__, [&](btRigidBody& body, btVector3& f) {
    if (point) body.applyForce(f, *point);
  });
}

void JSZeloMorixBullet::btRigidBody_applyCentralForce(int64_t b, int64_t v) {
  // Forces and torques add up in the body's totals and act during the step, whereas the impulse
  // methods change the velocity at once.
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& f) { body.applyCentralForce(f); });
}

void JSZeloMorixBullet::btRigidBody_applyTorqueImpulse(int64_t b, int64_t v) {
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& t) { body.applyTorqueImpulse(t); });
}

void JSZeloMorixBullet::btRigidBody_applyImpulse(int64_t b, int64_t impulse, int64_t at) {
  // All three handles are needed here too: with a bad point no part of the impulse is applied, not
  // even its central part.
  auto* point = ZELO_GET(btVector3, Vector3, at);
  withBodyAndVector(b, impulse, __func__, [&](btRigidBody& body, btVector3& i) {
    if (point) body.applyImpulse(i, *point);
  });
}

void JSZeloMorixBullet::btRigidBody_applyCentralImpulse(int64_t b, int64_t v) {
  // The velocity changes by the impulse times the inverse mass: (0, 6, 0) on a body of mass 2 adds
  // 3 to its y velocity when the linear factor is 1.
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& i) { body.applyCentralImpulse(i); });
}

void JSZeloMorixBullet::btRigidBody_updateInertiaTensor(int64_t b) {
  ZELO_BODY(b);
  if (body) body->updateInertiaTensor();
}

int64_t JSZeloMorixBullet::btRigidBody_getLinearVelocity(int64_t b) {
  ZELO_BODY(b);
  return body ? live(&body->getLinearVelocity(), PhysKind::Vector3, body) : 0;
}

int64_t JSZeloMorixBullet::btRigidBody_getAngularVelocity(int64_t b) {
  ZELO_BODY(b);
  return body ? live(&body->getAngularVelocity(), PhysKind::Vector3, body) : 0;
}

void JSZeloMorixBullet::btRigidBody_setLinearVelocity(int64_t b, int64_t v) {
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& l) { body.setLinearVelocity(l); });
}

void JSZeloMorixBullet::btRigidBody_setAngularVelocity(int64_t b, int64_t v) {
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& a) { body.setAngularVelocity(a); });
}

void JSZeloMorixBullet::btRigidBody_setAngularFactor(int64_t b, int64_t v) {
  withBodyAndVector(b, v, __func__,
                    [](btRigidBody& body, btVector3& f) { body.setAngularFactor(f); });
}

int64_t JSZeloMorixBullet::btRigidBody_getGravity(int64_t b) {
  ZELO_BODY(b);
  return body ? live(&body->getGravity(), PhysKind::Vector3, body) : 0;
}

void JSZeloMorixBullet::btRigidBody_setGravity(int64_t b, int64_t v) {
  // Adding a non-static body to a Bullet dynamics world overwrites this with the world's gravity
  // unless the body's flags hold BT_DISABLE_WORLD_GRAVITY, so a gravity of its own is normally set
  // after the body is added.
  withBodyAndVector(b, v, __func__, [](btRigidBody& body, btVector3& g) { body.setGravity(g); });
}

int64_t JSZeloMorixBullet::btRigidBody_getTotalForce(int64_t b) {
  ZELO_BODY(b);
  return body ? live(&body->getTotalForce(), PhysKind::Vector3, body) : 0;
}

int64_t JSZeloMorixBullet::btRigidBody_getTotalTorque(int64_t b) {
  ZELO_BODY(b);
  return body ? live(&body->getTotalTorque(), PhysKind::Vector3, body) : 0;
}

int32_t JSZeloMorixBullet::btRigidBody_getFlags(int64_t b) {
  ZELO_BODY(b);
  return body ? body->getFlags() : 0;
}

void JSZeloMorixBullet::btRigidBody_setFlags(int64_t b, int32_t flags) {
  ZELO_BODY(b);
  // These are the rigid body flags, a set separate from the collision flags of
  // btCollisionObject_setCollisionFlags.
  if (body) body->setFlags(flags);
}

void JSZeloMorixBullet::btRigidBody_clearForces(int64_t b) {
  ZELO_BODY(b);
  if (body) body->clearForces();
}

#undef ZELO_BODY

} // namespace zelo
