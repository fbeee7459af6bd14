/*
 * Declares the functions that do the work on a Bullet world, then wraps them in captureless
 * lambdas that hold no logic of their own. Where an operation has several forms, the digit in the
 * lambda's name is the number of arguments after the world, and the forms differ just in the
 * defaults they fill in. A call therefore goes from a lambda, which narrows 64-bit integers to int
 * where there are some, straight to one function. A new form needs a lambda alone, while a change
 * to the rules belongs in the function that all its forms share.
 */
#pragma once
// Flat functions that change a world, or run Bullet over it, with the same
// rules as the object surface: membership tracked, nothing re-entered from
// a handler, handles into Bullet's memory expired after each step.
// Thread: script.
#include "JMFlatAdapters.h"

namespace zelo::flat {

// By Bullet's default rule two objects can collide when each one's group has a bit in the other's
// mask, so both sides have to agree.
void addObject(btCollisionWorld* world, btCollisionObject& object, int group, int mask);
void removeObject(btCollisionWorld* world, btCollisionObject& object);
// withFilter says whether group and mask count, since 0 is a legal value for both and could not
// mean "not given".
void addBody(btDiscreteDynamicsWorld* world, btRigidBody& body, bool withFilter, int group, int mask);
void removeBody(btDiscreteDynamicsWorld* world, btRigidBody& body);
// With noCollision true, Bullet skips collisions between the two bodies that the constraint links.
void addConstraint(btDiscreteDynamicsWorld* world, btTypedConstraint& constraint, bool noCollision);
void removeConstraint(btDiscreteDynamicsWorld* world, btTypedConstraint& constraint);
void addAction(btDynamicsWorld* world, btActionInterface& action);
void removeAction(btDynamicsWorld* world, btActionInterface& action);
// Bullet cuts timeStep plus any remainder from earlier steps into slices of fixedTimeStep and
// simulates at most maxSubSteps of them. Slices past that limit are lost, not saved for the next
// call.
int step(btDynamicsWorld* world, btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep);
void updateSingleAabb(btCollisionWorld* world, btCollisionObject& object);
// Takes the world as a 64-bit number, unlike its neighbours, which get a typed pointer.
void destroyWorld(int64_t world);
// Queries run busy: a handler cannot change the world under them.
void rayTest(btCollisionWorld* world, const btVector3& from, const btVector3& to,
             RayResultCallback& callback);
void convexSweepTest(btCollisionWorld* world, const btConvexShape& shape, const btTransform& from,
                     const btTransform& to, ConvexResultCallback& callback, btScalar penetration);
void contactTest(btCollisionWorld* world, btCollisionObject& object,
                 ContactResultCallback& callback);
void contactPairTest(btCollisionWorld* world, btCollisionObject& a, btCollisionObject& b,
                     ContactResultCallback& callback);

// A world of its own broadphase and dispatcher, else null (logged).
btDiscreteDynamicsWorld* newWorld(btDispatcher& dispatcher, btBroadphaseInterface& broadphase,
                                  btConstraintSolver* solver,
                                  btCollisionConfiguration* configuration);
// The solver and configuration are pointers where the first two are references, so null can reach
// newWorld for those two.
inline constexpr auto kNewWorld = [](btDispatcher& dispatcher, btBroadphaseInterface& broadphase,
                                     btConstraintSolver* solver,
                                     btCollisionConfiguration* configuration) {
  return newWorld(dispatcher, broadphase, solver, configuration);
};
// DefaultFilter is 1 and AllFilter is -1, so the object joins one group and its mask accepts every
// group.
inline constexpr auto kAddObject1 = [](btCollisionWorld* w, btCollisionObject& o) {
  addObject(w, o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
};
// The cast keeps the low 32 bits of group: 0x100000001 arrives as 1.
inline constexpr auto kAddObject2 = [](btCollisionWorld* w, btCollisionObject& o, int64_t group) {
  addObject(w, o, static_cast<int>(group), btBroadphaseProxy::AllFilter);
};
// A mask of -1 and one of 0xFFFFFFFF both arrive as -1, every bit set.
inline constexpr auto kAddObject3 = [](btCollisionWorld* w, btCollisionObject& o, int64_t group,
                                       int64_t mask) {
  addObject(w, o, static_cast<int>(group), static_cast<int>(mask));
};
inline constexpr auto kRemoveObject = [](btCollisionWorld* w, btCollisionObject& o) {
  removeObject(w, o);
};
// The two zeros are placeholders that go with withFilter false. Bullet's own addRigidBody without
// a filter chooses group and mask by whether the body is static or kinematic.
inline constexpr auto kAddBody1 = [](btDiscreteDynamicsWorld* w, btRigidBody& b) {
  addBody(w, b, false, 0, 0);
};
inline constexpr auto kAddBody3 = [](btDiscreteDynamicsWorld* w, btRigidBody& b, int64_t group,
                                     int64_t mask) {
  addBody(w, b, true, static_cast<int>(group), static_cast<int>(mask));
};
inline constexpr auto kRemoveBody = [](btDiscreteDynamicsWorld* w, btRigidBody& b) {
  removeBody(w, b);
};
// The linked bodies go on colliding with each other unless the longer form says otherwise.
inline constexpr auto kAddConstraint1 = [](btDiscreteDynamicsWorld* w, btTypedConstraint& c) {
  addConstraint(w, c, false);
};
inline constexpr auto kAddConstraint2 = [](btDiscreteDynamicsWorld* w, btTypedConstraint& c,
                                           bool noCollision) { addConstraint(w, c, noCollision); };
inline constexpr auto kRemoveConstraint = [](btDiscreteDynamicsWorld* w, btTypedConstraint& c) {
  removeConstraint(w, c);
};
inline constexpr auto kAddAction = [](btDynamicsWorld* w, btActionInterface& a) { addAction(w, a); };
inline constexpr auto kRemoveAction = [](btDynamicsWorld* w, btActionInterface& a) {
  removeAction(w, a);
};
// One substep of 1/60 s at most: a dt of 0.055 holds three slices, of which one is simulated and
// two are lost, so the world falls behind at low frame rates.
inline constexpr auto kStep1 = [](btDynamicsWorld* w, btScalar dt) {
  return step(w, dt, 1, btScalar(1.) / btScalar(60.));
};
// A max of 0 puts Bullet in variable-step mode, where it takes a single step of dt and ignores the
// fixed length.
inline constexpr auto kStep2 = [](btDynamicsWorld* w, btScalar dt, int64_t max) {
  return step(w, dt, static_cast<int>(max), btScalar(1.) / btScalar(60.));
};
// To lose no time, dt must stay below max * fixed: 4 substeps of 1/120 s cover about 0.033 s.
inline constexpr auto kStep3 = [](btDynamicsWorld* w, btScalar dt, int64_t max, btScalar fixed) {
  return step(w, dt, static_cast<int>(max), fixed);
};
inline constexpr auto kUpdateSingleAabb = [](btCollisionWorld* w, btCollisionObject& o) {
  updateSingleAabb(w, o);
};
inline constexpr auto kDestroyWorld = [](int64_t world) { destroyWorld(world); };
inline constexpr auto kRayTest = [](btCollisionWorld* w, const btVector3& from,
                                    const btVector3& to, RayResultCallback& c) {
  rayTest(w, from, to, c);
};
inline constexpr auto kConvexSweepTest = [](btCollisionWorld* w, const btConvexShape& s,
                                            const btTransform& from, const btTransform& to,
                                            ConvexResultCallback& c, btScalar penetration) {
  convexSweepTest(w, s, from, to, c, penetration);
};
inline constexpr auto kContactTest = [](btCollisionWorld* w, btCollisionObject& o,
                                        ContactResultCallback& c) { contactTest(w, o, c); };
inline constexpr auto kContactPairTest = [](btCollisionWorld* w, btCollisionObject& a,
                                            btCollisionObject& b, ContactResultCallback& c) {
  contactPairTest(w, a, b, c);
};

} // namespace zelo::flat
