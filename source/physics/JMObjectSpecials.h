#pragma once
// Definitions of the "zeloMorixBullet" methods whose operation no flat
// function performs as the method must: a class the flat functions do not
// bind, another argument order or result, or a wider set of accepted
// objects. They are rows of the same forms as the flat tables.
// Thread: script.
#include "JMFlatSpecials.h"
#include "JMFlatWorld.h"
#include "ZeloMotionState.h"

namespace zelo::flat {

// ---- collision objects and result arrays -------------------------------------------

// Active unless asleep or taken out of the simulation.
inline constexpr auto kObjectIsActive = [](const btCollisionObject* o) {
  int state = o->getActivationState();
  return state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
};

// The three result arrays keep their size alike: any of them is answered.
inline int64_t sizeOfAnyArray(int64_t handle) {
  const char* method = "tBtCollisionObjectArray_size";
  auto& reg = registry();
  switch (reg.kindOf(handle)) {
    case PhysKind::Vector3Array: {
      auto* array = reg.get<tVector3Array>(handle, PhysKind::Vector3Array, method);
      return array ? array->size() : 0;
    }
    case PhysKind::ScalarArray: {
      auto* array = reg.get<tScalarArray>(handle, PhysKind::ScalarArray, method);
      return array ? array->size() : 0;
    }
    default: {
      auto* array = reg.get<tBtCollisionObjectArray>(handle, PhysKind::ObjectArray, method);
      return array ? array->size() : 0;
    }
  }
}
inline constexpr auto kSizeOfAnyArray = [](int64_t handle) { return sizeOfAnyArray(handle); };

// The element itself; it moves when the array grows, so the handle is volatile.
inline constexpr auto kVector3Element = [](const tVector3Array* array, int64_t index) -> int64_t {
  if (!phys::indexOk(static_cast<int32_t>(index), array->size(), "tVector3Array_at")) return 0;
  return registry().addVolatile(&(*array)[static_cast<int>(index)], PhysKind::Vector3);
};

inline constexpr auto kAnyPairCache = [](const btBroadphaseInterface* b) -> decltype(auto) {
  return b->getOverlappingPairCache();
};

// ---- worlds ----------------------------------------------------------------------

// The step's substep count is not answered.
inline constexpr auto kStepQuietly = [](btDiscreteDynamicsWorld* w, btScalar dt, int64_t max,
                                        btScalar fixed) {
  step(w, dt, static_cast<int>(max), fixed);
};

// ---- constraints -----------------------------------------------------------------

// The script names the axis first; Bullet takes the parameter first.
inline constexpr auto kSetParamAxisFirst = [](btTypedConstraint* c, int64_t axis, int64_t param,
                                              btScalar value) {
  c->setParam(static_cast<int>(param), value, static_cast<int>(axis));
};

inline constexpr auto kSetJointFeedback = [](btTypedConstraint* c, btJointFeedback* feedback) {
  registry().removeUse(c, c->getJointFeedback());
  if (feedback) registry().addUse(c, feedback);
  c->setJointFeedback(feedback);
};
inline constexpr auto kGetJointFeedback = [](const btTypedConstraint* c) {
  return registry().handleFor(c->getJointFeedback(), kKind<btJointFeedback>);
};

inline constexpr auto kNewJointFeedback = []() {
  auto* feedback = new btJointFeedback();
  const btVector3 zero(0, 0, 0);
  feedback->m_appliedForceBodyA = zero;
  feedback->m_appliedTorqueBodyA = zero;
  feedback->m_appliedForceBodyB = zero;
  feedback->m_appliedTorqueBodyB = zero;
  return feedback;
};

// Each body's frame follows the body.
inline constexpr auto kNewFixedFramesAfterBodies = [](btRigidBody& a, const btTransform& frameA,
                                                      btRigidBody& b, const btTransform& frameB) {
  return new btFixedConstraint(a, b, frameA, frameB);
};

// Stiff stops and a high iteration count: the joint holds under a game's loads.
inline constexpr auto kNewSpring2 = [](btRigidBody& a, const btTransform& frameA, btRigidBody& b,
                                       const btTransform& frameB,
                                       int64_t order) -> btGeneric6DofSpring2Constraint* {
  if (!phys::indexOk(static_cast<int32_t>(order), RO_ZYX + 1, "btGeneric6DofSpring2Constraint")) return nullptr;
  auto* constraint = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RotateOrder(order));
  constraint->setOverrideNumSolverIterations(80);
  for (int axis = 0; axis < 6; ++axis) {
    constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
  }
  return constraint;
};

// The six degrees of freedom: three linear, then three angular axes.
inline bool spring2Axis(int64_t axis) { return phys::indexOk(static_cast<int32_t>(axis), 6, "spring2"); }

inline constexpr auto kSpring2SetLimit = [](btGeneric6DofSpring2Constraint* c, int64_t axis,
                                            btScalar low, btScalar high) {
  if (!spring2Axis(axis)) return;
  if (axis >= 3) {
    low = btNormalizeAngle(low);
    high = btNormalizeAngle(high);
  }
  c->setLimit(static_cast<int>(axis), low, high);
};

template <void (btGeneric6DofSpring2Constraint::*Set)(int, bool)>
inline constexpr auto kSpring2AxisFlag = [](btGeneric6DofSpring2Constraint* c, int64_t axis,
                                            bool on) {
  if (spring2Axis(axis)) (c->*Set)(static_cast<int>(axis), on);
};

template <void (btGeneric6DofSpring2Constraint::*Set)(int, btScalar)>
inline constexpr auto kSpring2AxisValue = [](btGeneric6DofSpring2Constraint* c, int64_t axis,
                                             btScalar value) {
  if (spring2Axis(axis)) (c->*Set)(static_cast<int>(axis), value);
};

template <void (btGeneric6DofSpring2Constraint::*Set)(int, btScalar, bool)>
inline constexpr auto kSpring2AxisLimited = [](btGeneric6DofSpring2Constraint* c, int64_t axis,
                                               btScalar value, bool limit) {
  if (spring2Axis(axis)) (c->*Set)(static_cast<int>(axis), value, limit);
};

} // namespace zelo::flat
