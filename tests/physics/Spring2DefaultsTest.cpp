// What a script cannot read back through the object surface: the values a
// new 6DoF spring-2 constraint and its limits hold inside Bullet.
#include "JMPhysicsAccess.h"
#include "JSZeloMorixBullet.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace zelo {
namespace {

// Makes a constraint through the script-facing functions and reads its settings from Bullet's own
// class. It checks the defaults first, then limits whose lower value is above the upper on one
// angular and one linear axis, and last a parameter changed on a single axis. The defaults must be
// read before the setters run.
TEST(Spring2Constraint, DefaultsAndNormalisedAngularLimits) {
  JSZeloMorixBullet& B = *JSZeloMorixBullet::getInstance();
  // Every call makes its own shape and construction info; the 0 stands where Bullet takes a motion
  // state.
  auto body = [&] {
    int64_t info = B.btRigidBodyConstructionInfo_create(1, 0, B.btSphereShape_create(1),
                                                        B.btVector3_create(1, 1, 1));
    return B.btRigidBody_create(info);
  };
  int64_t frame = B.btTransform_create();
  B.btTransform_setIdentity(frame);
  int64_t handle = B.btGeneric6DofSpring2Constraint_create(body(), frame, body(), frame, 0);
  auto* c = reinterpret_cast<btGeneric6DofSpring2Constraint*>(handle);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getOverrideNumSolverIterations(), 80);
  for (int axis = 0; axis < 6; ++axis) {
    EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_ERP, axis), 0.8f) << axis;
    EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_CFM, axis), 0.0f) << axis;
  }
  // Axes 0 to 2 are linear and 3 to 5 angular. Angles are wrapped into -pi to pi, so 7 becomes
  // about 0.717 and -7 about -0.717, while axis 0 keeps 7 and -7.
  B.btGeneric6DofSpring2Constraint_setLimit(handle, 3, 7, -7);
  B.btGeneric6DofSpring2Constraint_setLimit(handle, 0, 7, -7);
  btVector3 low, high;
  c->getAngularLowerLimit(low);
  c->getAngularUpperLimit(high);
  EXPECT_NEAR(low.x(), 7 - 2 * SIMD_PI, 1e-5);
  EXPECT_NEAR(high.x(), -(7 - 2 * SIMD_PI), 1e-5);
  c->getLinearLowerLimit(low);
  c->getLinearUpperLimit(high);
  EXPECT_FLOAT_EQ(low.x(), 7);
  EXPECT_FLOAT_EQ(high.x(), -7);
  // The loop above found 0.8 on this axis, so reading 0.5 shows the change arrived.
  B.btTypedConstraint_setParam(handle, 5, BT_CONSTRAINT_STOP_ERP, 0.5f);
  EXPECT_FLOAT_EQ(c->getParam(BT_CONSTRAINT_STOP_ERP, 5), 0.5f);
  // Also frees the shapes and infos whose handles were not kept; c must not be used after this.
  phys::registry().releaseAll(&phys::emptyWorld);
  EXPECT_EQ(phys::registry().size(), 0u);
  JSZeloMorixBullet::deleteLeftOver();
}

} // namespace
} // namespace zelo
