// "zeloMorixBullet": worlds, character controllers and constraints. World
// changes, steps and queries go through the flat surface's world functions,
// so both surfaces keep one set of membership and busy-step rules.
#include "JSZeloMorixBullet.h"

#include "AllConvexResultCallback.h"
#include "JMLog.h"
#include "JMFlatWorld.h"
#include "JMPhysicsAccess.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

namespace zelo {

using phys::live;
using phys::own;

namespace {

// Lets scripts assemble a dynamics world, fill it with bodies, characters and constraints, step it
// and query it, all through integer handles. A world borrows its dispatcher, broadphase, solver
// and configuration, a character its ghost and shape, a constraint its two bodies; each of these
// links is recorded with addUse through the registry returned here. Creating a character or
// constraint does not make it act: it must also be added to a world, as an action or a constraint.
// Calls whose handles do not resolve do nothing or return 0 or false.
JMPhysicsRegistry& reg() { return phys::registry(); }

} // namespace

// ---- worlds ----------------------------------------------------------------------

#define ZELO_WORLD(w) auto* world = ZELO_GET(btCollisionWorld, CollisionWorld, w)
// Declares world in the calling method, which must test it for null before use. It asks for the
// dynamics kind because constraints, actions, gravity and stepping do not exist on a plain
// btCollisionWorld.
#define ZELO_DYNAMICS(w) auto* world = ZELO_GET(btDiscreteDynamicsWorld, DiscreteDynamicsWorld, w)

// Despite the name, the handle is not a world but the dispatcher info that
// btCollisionWorld_getDispatchInfo returns. False can mean either that the flag is off or that the
// handle did not resolve.
bool JSZeloMorixBullet::btCollisionWorld_get_m_useContinuous(int64_t d) {
  auto* info = ZELO_GET(btDispatcherInfo, DispatcherInfo, d);
  return info && info->m_useContinuous;
}

void JSZeloMorixBullet::btCollisionWorld_set_m_useContinuous(int64_t d, bool on) {
  if (auto* info = ZELO_GET(btDispatcherInfo, DispatcherInfo, d)) info->m_useContinuous = on;
}

// The result is left in the callback object, not returned. A Bullet callback keeps its closest hit
// fraction, and nothing here resets it: after a hit at 0.25, a second ray with the same
// closest-hit callback would pass over a hit at 0.6.
void JSZeloMorixBullet::btCollisionWorld_rayTest(int64_t w, int64_t from, int64_t to, int64_t c) {
  ZELO_WORLD(w);
  auto* a = ZELO_GET(btVector3, Vector3, from);
  auto* b = ZELO_GET(btVector3, Vector3, to);
  auto* callback = ZELO_GET(btCollisionWorld::RayResultCallback, RayCallback, c);
  if (world && a && b && callback) flat::rayTest(world, *a, *b, *callback);
}

// The info is a member of the world, so changes made through this handle act on the world
// directly.
int64_t JSZeloMorixBullet::btCollisionWorld_getDispatchInfo(int64_t w) {
  ZELO_WORLD(w);
  return world ? live(&world->getDispatchInfo(), PhysKind::DispatcherInfo, world) : 0;
}

// group holds the bits the object belongs to and mask the bits it accepts. Bullet's default filter
// needs both sides to agree: group 2 with mask 1 does not meet group 1 with mask 1, because 2 & 1
// is 0.
void JSZeloMorixBullet::btCollisionWorld_addCollisionObject(int64_t w, int64_t o, int32_t group,
                                                           int32_t mask) {
  ZELO_WORLD(w);
  auto* object = ZELO_GET(btCollisionObject, CollisionObject, o);
  if (world && object) flat::addObject(world, *object, group, mask);
}

void JSZeloMorixBullet::btCollisionWorld_removeCollisionObject(int64_t w, int64_t o) {
  ZELO_WORLD(w);
  auto* object = ZELO_GET(btCollisionObject, CollisionObject, o);
  if (world && object) flat::removeObject(world, *object);
}

// Only convex shapes can be swept, hence the narrower ConvexShape kind. As with the ray test, hits
// are delivered to the callback.
void JSZeloMorixBullet::btCollisionWorld_convexSweepTest(int64_t w, int64_t s, int64_t from,
                                                        int64_t to, int64_t c, float penetration) {
  ZELO_WORLD(w);
  auto* shape = ZELO_GET(btConvexShape, ConvexShape, s);
  auto* a = ZELO_GET(btTransform, Transform, from);
  auto* b = ZELO_GET(btTransform, Transform, to);
  auto* callback = ZELO_GET(btCollisionWorld::ConvexResultCallback, ConvexCallback, c);
  if (world && shape && a && b && callback) flat::convexSweepTest(world, *shape, *a, *b, *callback, penetration);
}

// Takes the raw handle, unlike its neighbours: resolving and teardown are both left to
// flat::destroyWorld.
void JSZeloMorixBullet::btCollisionWorld_destroy(int64_t w) { flat::destroyWorld(w); }

// noCollisions set to true stops the two joined bodies from colliding with each other, which
// matters when a joint holds them overlapping.
void JSZeloMorixBullet::btCollisionWorld_addConstraint(int64_t w, int64_t c, bool noCollisions) {
  ZELO_DYNAMICS(w);
  auto* constraint = ZELO_GET(btTypedConstraint, TypedConstraint, c);
  if (world && constraint) flat::addConstraint(world, *constraint, noCollisions);
}

void JSZeloMorixBullet::btCollisionWorld_removeConstraint(int64_t w, int64_t c) {
  ZELO_DYNAMICS(w);
  auto* constraint = ZELO_GET(btTypedConstraint, TypedConstraint, c);
  if (world && constraint) flat::removeConstraint(world, *constraint);
}

// This is how a character controller starts to move: it is owned as a btActionInterface, and the
// world updates its actions during a step.
void JSZeloMorixBullet::btDynamicsWorld_addAction(int64_t w, int64_t a) {
  ZELO_DYNAMICS(w);
  auto* action = ZELO_GET(btActionInterface, Action, a);
  if (world && action) flat::addAction(world, *action);
}

void JSZeloMorixBullet::btDynamicsWorld_removeAction(int64_t w, int64_t a) {
  ZELO_DYNAMICS(w);
  auto* action = ZELO_GET(btActionInterface, Action, a);
  if (world && action) flat::removeAction(world, *action);
}

// The settings are part of the world, so a script edits them in place and later steps use them.
int64_t JSZeloMorixBullet::btDynamicsWorld_getSolverInfo(int64_t w) {
  ZELO_DYNAMICS(w);
  return world ? live(&world->getSolverInfo(), PhysKind::SolverInfo, world) : 0;
}

// The arguments follow the order of Bullet's own constructor. All four parts must resolve before
// the world is allocated, so a failed call leaves nothing behind.
int64_t JSZeloMorixBullet::btDiscreteDynamicsWorld_create(int64_t d, int64_t b, int64_t s,
                                                         int64_t c) {
  auto* dispatcher = ZELO_GET(btDispatcher, Dispatcher, d);
  auto* broadphase = ZELO_GET(btBroadphaseInterface, Broadphase, b);
  auto* solver = ZELO_GET(btConstraintSolver, Solver, s);
  auto* configuration = ZELO_GET(btCollisionConfiguration, CollisionConfiguration, c);
  if (!dispatcher || !broadphase || !solver || !configuration) return 0;
  auto* world = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration);
  auto* key = static_cast<btCollisionWorld*>(world);
  // Bullet does not delete these parts with the world, and the world reads them on each step, so
  // each is recorded as in use. The pointers have the base types the parts were registered under,
  // which keeps the addresses matching.
  for (const void* part : {static_cast<const void*>(dispatcher), static_cast<const void*>(broadphase),
                           static_cast<const void*>(solver), static_cast<const void*>(configuration)}) {
    reg().addUse(key, part);
  }
  return own<btCollisionWorld>(world, PhysKind::DiscreteDynamicsWorld);
}

// Bullet also passes the new value to bodies already in the world, replacing gravity set on a
// single body. It skips sleeping bodies and those flagged to ignore world gravity, so a sleeping
// body keeps its old value.
void JSZeloMorixBullet::btDiscreteDynamicsWorld_setGravity(int64_t w, int64_t v) {
  ZELO_DYNAMICS(w);
  auto* gravity = ZELO_GET(btVector3, Vector3, v);
  if (world && gravity) world->setGravity(*gravity);
}

int64_t JSZeloMorixBullet::btDiscreteDynamicsWorld_getGravity(int64_t w) {
  // Bullet returns gravity by value, so there is no vector inside the world to point at. The
  // static gives the result an address that outlives the call, but all worlds share it: the next
  // call overwrites it, and writing to it does not change any world's gravity.
  static btVector3 scratch;
  ZELO_DYNAMICS(w);
  if (!world) return 0;
  scratch = world->getGravity();
  return reg().addScratch(&scratch, PhysKind::Vector3);
}

// Rigid bodies have their own entry because Bullet's rigid-body path also gives the body the
// world's gravity and tracks it for integration, which the plain collision-object path does not.
void JSZeloMorixBullet::btDiscreteDynamicsWorld_addRigidBody(int64_t w, int64_t b, int32_t group,
                                                            int32_t mask) {
  ZELO_DYNAMICS(w);
  auto* body = ZELO_GET(btRigidBody, RigidBody, b);
  if (world && body) flat::addBody(world, *body, true, group, mask);
}

void JSZeloMorixBullet::btDiscreteDynamicsWorld_removeRigidBody(int64_t w, int64_t b) {
  ZELO_DYNAMICS(w);
  auto* body = ZELO_GET(btRigidBody, RigidBody, b);
  if (world && body) flat::removeBody(world, *body);
}

// Bullet cuts the elapsed time into fixed steps and carries the rest over: timeStep 0.05 with
// fixedTimeStep 0.02 runs 2 steps and keeps 0.01. With maxSubSteps 1 only one of them runs and the
// other 0.02 is lost, so the simulation falls behind. Manifold and contact handles taken before
// the step must not be used after it.
void JSZeloMorixBullet::btDiscreteDynamicsWorld_stepSimulation(int64_t w, float timeStep,
                                                              int32_t maxSubSteps,
                                                              float fixedTimeStep) {
  ZELO_DYNAMICS(w);
  if (world) flat::step(world, timeStep, maxSubSteps, fixedTimeStep);
}

// Zeroes the forces and torques gathered on the bodies. Bullet already does this at the end of a
// normal step, so it is needed only to discard forces applied since then.
void JSZeloMorixBullet::btDiscreteDynamicsWorld_clearForces(int64_t w) {
  ZELO_DYNAMICS(w);
  if (world) world->clearForces();
}

void JSZeloMorixBullet::btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution(int64_t w,
                                                                                     bool on) {
  ZELO_DYNAMICS(w);
  if (world) world->setApplySpeculativeContactRestitution(on);
}

// False stands for the setting being off as well as for a world that did not resolve.
bool JSZeloMorixBullet::btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution(int64_t w) {
  ZELO_DYNAMICS(w);
  return world && world->getApplySpeculativeContactRestitution();
}

#undef ZELO_WORLD
#undef ZELO_DYNAMICS

// ---- characters and ghosts -------------------------------------------------------

#define ZELO_CHARACTER(c) \
  auto* character = ZELO_GET(btKinematicCharacterController, CharacterController, c)

// The ghost gives the character its position and overlaps, and the convex shape is what gets swept
// as it moves. The ghost must be added to the world as a collision object, and the controller
// separately as an action.
int64_t JSZeloMorixBullet::btKinematicCharacterController_create(int64_t g, int64_t s,
                                                                float stepHeight, int64_t up) {
  auto* ghost = ZELO_GET(btPairCachingGhostObject, PairCachingGhostObject, g);
  auto* shape = ZELO_GET(btConvexShape, ConvexShape, s);
  auto* upAxis = ZELO_GET(btVector3, Vector3, up);
  if (!ghost || !shape || !upAxis) return 0;
  auto* character = new btKinematicCharacterController(ghost, shape, stepHeight, *upAxis);
  // Uses are filed under the btActionInterface pointer because own registers the character by that
  // type; both must name the same object.
  auto* key = static_cast<btActionInterface*>(character);
  reg().addUse(key, ghost);
  reg().addUse(key, shape);
  return own<btActionInterface>(character, PhysKind::CharacterController);
}

// The vector is a displacement per simulation step, not a speed: to walk 3 units per second at 60
// steps per second, pass length 0.05. It stays in force until replaced, so stopping takes a zero
// vector.
void JSZeloMorixBullet::btKinematicCharacterController_setWalkDirection(int64_t c, int64_t v) {
  ZELO_CHARACTER(c);
  auto* direction = ZELO_GET(btVector3, Vector3, v);
  if (character && direction) character->setWalkDirection(*direction);
}

// Sets the top speed of a fall, not its starting speed; gravity still accelerates the character up
// to it.
void JSZeloMorixBullet::btKinematicCharacterController_setFallSpeed(int64_t c, float speed) {
  ZELO_CHARACTER(c);
  if (character) character->setFallSpeed(speed);
}

// This speed is used when jump receives a zero vector; any other vector brings its own speed.
void JSZeloMorixBullet::btKinematicCharacterController_setJumpSpeed(int64_t c, float speed) {
  ZELO_CHARACTER(c);
  if (character) character->setJumpSpeed(speed);
}

// The angle is in radians: a 45 degree limit is about 0.785.
void JSZeloMorixBullet::btKinematicCharacterController_setMaxSlope(int64_t c, float radians) {
  ZELO_CHARACTER(c);
  if (character) character->setMaxSlope(radians);
}

// Bullet answers from the controller's vertical speed and offset, both of which must be nearly
// zero, rather than from contacts. A controller that has not been stepped yet can therefore report
// true in mid-air.
bool JSZeloMorixBullet::btKinematicCharacterController_onGround(int64_t c) {
  ZELO_CHARACTER(c);
  return character && character->onGround();
}

// The vector's length is the jump speed and its direction the jump axis: (0, 10, 0) jumps along Y
// at 10. A zero vector falls back to the set jump speed along the up axis. Nothing here tests for
// ground, so a script that wants no mid-air jumps asks onGround first.
void JSZeloMorixBullet::btKinematicCharacterController_jump(int64_t c, int64_t v) {
  ZELO_CHARACTER(c);
  auto* velocity = ZELO_GET(btVector3, Vector3, v);
  if (character && velocity) character->jump(*velocity);
}

// Bullet also turns the up axis to face against a non-zero gravity: (0, -10, 0) gives strength 10
// and up (0, 1, 0).
void JSZeloMorixBullet::btKinematicCharacterController_setGravity(int64_t c, int64_t v) {
  ZELO_CHARACTER(c);
  auto* gravity = ZELO_GET(btVector3, Vector3, v);
  if (character && gravity) character->setGravity(*gravity);
}

void JSZeloMorixBullet::btKinematicCharacterController_destroy(int64_t c) {
  reg().destroy(c, PhysKind::CharacterController, __func__);
}

// The reverse of setGravity: while gravity is non-zero, its strength is kept and its direction
// turned to oppose the new up axis.
void JSZeloMorixBullet::btKinematicCharacterController_setUp(int64_t c, int64_t v) {
  ZELO_CHARACTER(c);
  auto* up = ZELO_GET(btVector3, Vector3, v);
  if (character && up) character->setUp(*up);
}

// The height the controller may climb without jumping, such as a stair; higher obstacles block it.
void JSZeloMorixBullet::btKinematicCharacterController_setStepHeight(int64_t c, float height) {
  ZELO_CHARACTER(c);
  if (character) character->setStepHeight(height);
}

#undef ZELO_CHARACTER

// Owned as a btCollisionObject, so the same handle works for adding it to a world and for creating
// a character.
int64_t JSZeloMorixBullet::btPairCachingGhostObject_create() {
  return own<btCollisionObject>(new btPairCachingGhostObject(), PhysKind::PairCachingGhostObject);
}

// Takes effect once it is set on the broadphase's pair cache; without it, ghosts in the world do
// not collect overlapping pairs.
int64_t JSZeloMorixBullet::btGhostPairCallback_create() {
  return own<btOverlappingPairCallback>(new btGhostPairCallback(), PhysKind::GhostPairCallback);
}

// ---- constraints -----------------------------------------------------------------

#define ZELO_CONSTRAINT(c) auto* constraint = ZELO_GET(btTypedConstraint, TypedConstraint, c)
// Both macros declare constraint in the calling method. ZELO_SPRING2 leaves the null test to the
// caller, while the axis form also returns early, so code after it may use constraint and axis
// unchecked. Its bare return restricts it to void methods. Axes 0 to 2 are linear and 3 to 5
// angular; 6 is rejected.
#define ZELO_SPRING2(c)                                                                    \
  auto* constraint =                                                                       \
      ZELO_GET(btGeneric6DofSpring2Constraint, Generic6DofSpring2Constraint, c)
// The six degrees of freedom: three linear, then three angular axes.
#define ZELO_SPRING2_AXIS(c, axis) \
  ZELO_SPRING2(c);                 \
  if (!constraint || !phys::indexOk(axis, 6, __func__)) return

// Bullet itself disables a constraint whose breaking threshold is exceeded, so passing true also
// restores a broken joint.
void JSZeloMorixBullet::btTypedConstraint_setEnabled(int64_t c, bool on) {
  ZELO_CONSTRAINT(c);
  if (constraint) constraint->setEnabled(on);
}

void JSZeloMorixBullet::btTypedConstraint_setJointFeedback(int64_t c, int64_t f) {
  ZELO_CONSTRAINT(c);
  btJointFeedback* feedback;
  if (!constraint || !phys::optional(f, PhysKind::JointFeedback, __func__, feedback)) return;
  // The old feedback must be read before setJointFeedback replaces the pointer, or its use could
  // no longer be found and removed. Bullet writes to the feedback during steps without owning it,
  // which is why the new one is recorded.
  reg().removeUse(constraint, constraint->getJointFeedback());
  reg().addUse(constraint, feedback);
  constraint->setJointFeedback(feedback);
}

int64_t JSZeloMorixBullet::btTypedConstraint_getJointFeedback(int64_t c) {
  ZELO_CONSTRAINT(c);
  return constraint ? phys::handleOf(constraint->getJointFeedback()) : 0;
}

void JSZeloMorixBullet::btTypedConstraint_enableFeedback(int64_t c, bool on) {
  ZELO_CONSTRAINT(c);
  if (constraint) constraint->enableFeedback(on);
}

void JSZeloMorixBullet::btTypedConstraint_setParam(int64_t c, int32_t axis, int32_t param,
                                                  float value) {
  ZELO_CONSTRAINT(c);
  // The script names the axis first; Bullet takes the parameter first.
  if (constraint) constraint->setParam(param, value, axis);
}

// Gives one joint more solver passes than the rest of the world; -1 returns it to the world's own
// count.
void JSZeloMorixBullet::btTypedConstraint_setOverrideNumSolverIterations(int64_t c,
                                                                        int32_t iterations) {
  ZELO_CONSTRAINT(c);
  if (constraint) constraint->setOverrideNumSolverIterations(iterations);
}

void JSZeloMorixBullet::btTypedConstraint_destroy(int64_t c) {
  reg().destroy(c, PhysKind::TypedConstraint, __func__);
}

int64_t JSZeloMorixBullet::btJointFeedback_create() {
  auto* feedback = new btJointFeedback();
  // btVector3's default constructor leaves its numbers unset, so the four vectors are cleared by
  // hand. A script that reads the feedback before the first step then sees zeros.
  const btVector3 zero(0, 0, 0);
  feedback->m_appliedForceBodyA = zero;
  feedback->m_appliedTorqueBodyA = zero;
  feedback->m_appliedForceBodyB = zero;
  feedback->m_appliedTorqueBodyB = zero;
  return own<btJointFeedback>(feedback, PhysKind::JointFeedback);
}

void JSZeloMorixBullet::btJointFeedback_destroy(int64_t f) {
  reg().destroy(f, PhysKind::JointFeedback, __func__);
}

// Points into the feedback object, which the solver rewrites, so a script can keep one handle and
// read fresh values after each step.
int64_t JSZeloMorixBullet::btJointFeedback_getAppliedForceBodyA(int64_t f) {
  auto* feedback = ZELO_GET(btJointFeedback, JointFeedback, f);
  return feedback ? live(&feedback->m_appliedForceBodyA, PhysKind::Vector3, feedback) : 0;
}

int64_t JSZeloMorixBullet::btJointFeedback_getAppliedForceBodyB(int64_t f) {
  auto* feedback = ZELO_GET(btJointFeedback, JointFeedback, f);
  return feedback ? live(&feedback->m_appliedForceBodyB, PhysKind::Vector3, feedback) : 0;
}

// Torques are kept apart from forces, with one vector for each body.
int64_t JSZeloMorixBullet::btJointFeedback_getAppliedTorqueBodyA(int64_t f) {
  auto* feedback = ZELO_GET(btJointFeedback, JointFeedback, f);
  return feedback ? live(&feedback->m_appliedTorqueBodyA, PhysKind::Vector3, feedback) : 0;
}

int64_t JSZeloMorixBullet::btJointFeedback_getAppliedTorqueBodyB(int64_t f) {
  auto* feedback = ZELO_GET(btJointFeedback, JointFeedback, f);
  return feedback ? live(&feedback->m_appliedTorqueBodyB, PhysKind::Vector3, feedback) : 0;
}

namespace {

// Two bodies and their frames, or nothing.
struct BodyPair {
  btRigidBody* a;
  btTransform* frameA;
  btRigidBody* b;
  btTransform* frameB;
  // A pair is usable only if all four lookups succeeded; callers must test this before
  // dereferencing a member.
  bool ok() const { return a && frameA && b && frameB; }
};

// Handles come in body, frame, body, frame order, while Bullet's constructors want both bodies
// first, so callers must reorder the members.
BodyPair bodyPair(int64_t a, int64_t fa, int64_t b, int64_t fb, const char* method) {
  auto& r = reg();
  return {r.get<btRigidBody>(a, PhysKind::RigidBody, method),
          r.get<btTransform>(fa, PhysKind::Transform, method),
          r.get<btRigidBody>(b, PhysKind::RigidBody, method),
          r.get<btTransform>(fb, PhysKind::Transform, method)};
}

// Only the bodies are recorded: a constraint refers to them for its whole life but copies the
// frames, so a script may reuse its transforms at once.
int64_t ownConstraint(btTypedConstraint* constraint, const BodyPair& pair, PhysKind kind) {
  reg().addUse(constraint, pair.a);
  reg().addUse(constraint, pair.b);
  return own<btTypedConstraint>(constraint, kind);
}

} // namespace

// A fixed joint in Bullet is a six-axis spring joint with all axes locked. It is registered under
// its own kind.
int64_t JSZeloMorixBullet::btFixedConstraint_create(int64_t a, int64_t fa, int64_t b, int64_t fb) {
  BodyPair pair = bodyPair(a, fa, b, fb, __func__);
  if (!pair.ok()) return 0;
  return ownConstraint(new btFixedConstraint(*pair.a, *pair.b, *pair.frameA, *pair.frameB), pair,
                       PhysKind::FixedConstraint);
}

int64_t JSZeloMorixBullet::btGeneric6DofSpring2Constraint_create(int64_t a, int64_t fa, int64_t b,
                                                                int64_t fb, int32_t order) {
  BodyPair pair = bodyPair(a, fa, b, fb, __func__);
  // RO_ZYX is the last of six rotation orders, so 0 to 5 pass and 6 fails. Testing before the
  // allocation also makes the later cast to RotateOrder valid.
  if (!pair.ok() || !phys::indexOk(order, RO_ZYX + 1, __func__)) return 0;
  auto* constraint = new btGeneric6DofSpring2Constraint(*pair.a, *pair.b, *pair.frameA,
                                                        *pair.frameB, RotateOrder(order));
  // Far more passes than Bullet's usual 10, so these joints hold more firmly at a higher cost per
  // step. Scripts can change it later with setOverrideNumSolverIterations.
  constraint->setOverrideNumSolverIterations(80);
  for (int axis = 0; axis < 6; ++axis) {
    // At 0.8 a limit corrects about 80 percent of its error per step: an overshoot of 0.1 shrinks
    // to about 0.02. The zero CFM below keeps the limit hard instead of springy.
    constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
  }
  return ownConstraint(constraint, pair, PhysKind::Generic6DofSpring2Constraint);
}

// Bullet takes the first vector as the joint's Z axis and the second as its Y axis, in world
// space, and rebuilds both frames from them. This replaces frames given earlier, so call setFrames
// afterwards, not before.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setAxis(int64_t c, int64_t a, int64_t b) {
  ZELO_SPRING2(c);
  auto* first = ZELO_GET(btVector3, Vector3, a);
  auto* second = ZELO_GET(btVector3, Vector3, b);
  if (constraint && first && second) constraint->setAxis(*first, *second);
}

void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setLimit(int64_t c, int32_t axis, float low,
                                                               float high) {
  ZELO_SPRING2_AXIS(c, axis);
  // Angular limits are radians and are wrapped into -pi to pi: 4.0 becomes about -2.28. In Bullet
  // equal limits lock an axis and a low above the high frees it, so an angle past half a turn can
  // change what the pair means.
  if (axis >= 3) {
    low = btNormalizeAngle(low);
    high = btNormalizeAngle(high);
  }
  constraint->setLimit(axis, low, high);
}

// The spring pulls towards the equilibrium point with the stiffness and damping set below; while
// it is off, those values are stored without effect.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_enableSpring(int64_t c, int32_t axis,
                                                                   bool on) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->enableSpring(axis, on);
}

void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setBounce(int64_t c, int32_t axis,
                                                                float bounce) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setBounce(axis, bounce);
}

// limit lets Bullet soften a spring that is too stiff for the step length, which would otherwise
// make the joint oscillate or blow up.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setStiffness(int64_t c, int32_t axis,
                                                                   float stiffness, bool limit) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setStiffness(axis, stiffness, limit);
}

// limit has the same role as in setStiffness, here capping damping that is too strong for the step
// length.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setDamping(int64_t c, int32_t axis,
                                                                 float damping, bool limit) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setDamping(axis, damping, limit);
}

// Sets the rest position of one axis, as a distance for axes 0 to 2 and in radians for 3 to 5.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setEquilibriumPoint(int64_t c, int32_t axis,
                                                                          float value) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setEquilibriumPoint(axis, value);
}

// A motor drives its axis at the target velocity, limited by the maximum motor force, so it needs
// both of those set as well.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_enableMotor(int64_t c, int32_t axis,
                                                                  bool on) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->enableMotor(axis, on);
}

// Turns the motor into one that seeks a position. It works only while the motor is enabled, with
// the target velocity as the speed of approach.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setServo(int64_t c, int32_t axis, bool on) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setServo(axis, on);
}

void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setTargetVelocity(int64_t c, int32_t axis,
                                                                        float velocity) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setTargetVelocity(axis, velocity);
}

// The position a servo seeks; a plain motor ignores it.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setServoTarget(int64_t c, int32_t axis,
                                                                     float target) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setServoTarget(axis, target);
}

// Caps how hard the motor may push. With a cap of zero the motor has no effect, even when enabled
// and given a velocity.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setMaxMotorForce(int64_t c, int32_t axis,
                                                                       float force) {
  ZELO_SPRING2_AXIS(c, axis);
  constraint->setMaxMotorForce(axis, force);
}

// Each frame is given in the space of its own body, A's first. Both must resolve, so the joint is
// not left with one new frame and one old.
void JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setFrames(int64_t c, int64_t a, int64_t b) {
  ZELO_SPRING2(c);
  auto* frameA = ZELO_GET(btTransform, Transform, a);
  auto* frameB = ZELO_GET(btTransform, Transform, b);
  if (constraint && frameA && frameB) constraint->setFrames(*frameA, *frameB);
}

#undef ZELO_CONSTRAINT
#undef ZELO_SPRING2
#undef ZELO_SPRING2_AXIS

} // namespace zelo
