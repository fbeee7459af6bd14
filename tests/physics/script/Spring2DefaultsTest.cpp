// What a script cannot read back through the object surface: the values a
// new 6DoF spring-2 constraint and its limits hold inside Bullet, after a
// script made and changed it through "zeloMorixBullet".
#include "JMFlatPhysics.h"
#include "JMPhysicsAccess.h"
#include "JSCClassResetList.h"
#include "JSZeloMorixBullet.h"
#include "script/ScriptContext.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>

namespace zelo {
namespace {

// A script builds a spring-2 constraint between two new bodies, changes two limits and one
// parameter, and returns its handle. The C++ side looks that handle up in the registry and reads
// the Bullet object directly. The registry is emptied last, so the constraint is read before that.
TEST(Spring2Constraint, DefaultsAndNormalisedAngularLimits) {
  test::ScriptContext script;
  registerFlatPhysics();
  JSZeloMorixBullet::deleteLeftOver();
  JSZeloMorixBullet::defineJSObject(JSZeloMorixBullet::getInstance());
  std::string handle = script.json(R"(
var B = zeloMorixBullet;
function body() {
  return B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(1, 0, B.btSphereShape_create(1),
                                                                   B.btVector3_create(1, 1, 1)));
}
var frame = B.btTransform_create();
B.btTransform_setIdentity(frame);
var c = B.btGeneric6DofSpring2Constraint_create(body(), frame, body(), frame, 0);
B.btGeneric6DofSpring2Constraint_setLimit(c, 3, 7, -7);
B.btGeneric6DofSpring2Constraint_setLimit(c, 0, 7, -7);
B.btTypedConstraint_setParam(c, 5, 2, 0.5);
return c;)");
  auto* c = phys::registry().get<btGeneric6DofSpring2Constraint>(
      std::stoll(handle), PhysKind::Generic6DofSpring2Constraint, "test");
  ASSERT_NE(c, nullptr);
  // Bullet itself starts this at -1, which leaves the count to the solver, so 80 has to come from
  // the creating call.
  EXPECT_EQ(c->getOverrideNumSolverIterations(), 80);
  // Axis 5 is left out because the script gave it a stop ERP of 0.5.
  for (int axis = 0; axis < 5; ++axis) {
    EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_ERP, axis), 0.8f) << axis;
    EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_CFM, axis), 0.0f) << axis;
  }
  EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_ERP, 5), 0.5f);
  EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_CFM, 5), 0.0f);
  btVector3 low, high;
  c->getAngularLowerLimit(low);
  c->getAngularUpperLimit(high);
  // 7 radians lies outside -pi to pi and is wrapped by one turn: 7 - 6.283 is about 0.717, and -7
  // becomes -0.717.
  EXPECT_NEAR(low.x(), 7 - 2 * SIMD_PI, 1e-5);
  EXPECT_NEAR(high.x(), -(7 - 2 * SIMD_PI), 1e-5);
  c->getLinearLowerLimit(low);
  c->getLinearUpperLimit(high);
  // Linear limits are distances, so the same 7 and -7 come back unwrapped.
  EXPECT_FLOAT_EQ(low.x(), 7);
  EXPECT_FLOAT_EQ(high.x(), -7);
  phys::registry().releaseAll(&phys::emptyWorld);
  EXPECT_EQ(phys::registry().size(), 0u);
  runJSClassResetList();
}

} // namespace
} // namespace zelo
