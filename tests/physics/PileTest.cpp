// A pile of boxes, a hinge/slider chain, a ray and a convex sweep through
// the flat functions print what the same calls on Bullet print in C++.
#include "AllConvexResultCallback.h"
#include "PhysicsGame.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelo::test {
namespace {

constexpr int kBoxes = 200;

// Adding 0.0 turns a negative zero into a positive one, so it prints as 0.000000 and not
// -0.000000.
std::string fixed6(double value) {
  char text[64];
  snprintf(text, sizeof text, "%.6f", value + 0.0);
  return text;
}

btTransform at(float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); }

std::string directBullet() {
  // Locals are destroyed in reverse order, so the world goes before the solver, broadphase,
  // dispatcher and configuration it points to.
  btDefaultCollisionConfiguration cfg;
  btCollisionDispatcher dispatcher(&cfg);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &cfg);
  world.setGravity(btVector3(0, -10, 0));
  btBoxShape ground(btVector3(50, 1, 50)), box(btVector3(0.5f, 0.5f, 0.5f));
  btSphereShape anchorShape(0.2f), ball(0.3f);
  // Declared after the world, so the bodies are destroyed before it, and before the motion states
  // they point to.
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> all;
  auto body = [&](float mass, btCollisionShape* shape, float x, float y, float z) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 makes a static body in Bullet, whose inertia stays zero.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(at(x, y, z)));
    all.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
    world.addRigidBody(all.back().get());
    return all.back().get();
  };
  body(0, &ground, 0, -1, 0);
  std::vector<btRigidBody*> bodies;
  // Layers of 5 by 5 unit boxes, 0.1 apart: box 37 sits at x 0.2, y 2.1, z 0.2. Positions are
  // computed in double and narrowed once, as float steps could round differently.
  for (int i = 0; i < kBoxes; ++i) {
    bodies.push_back(body(1, &box, static_cast<float>((i % 5) * 1.1 - 2),
                          static_cast<float>(1 + (i / 25) * 1.1),
                          static_cast<float>(((i / 5) % 5) * 1.1 - 2)));
  }
  btRigidBody* anchor = body(0, &anchorShape, 10, 6, 0);
  btRigidBody* link1 = body(1, &box, 11, 6, 0);
  btRigidBody* link2 = body(1, &box, 12.2f, 6, 0);
  // Both pivots meet at (10, 6, 0): the anchor's centre, and one unit to the left of link1 at x
  // 11.
  btHingeConstraint hinge(*anchor, *link1, btVector3(0, 0, 0), btVector3(-1, 0, 0),
                          btVector3(0, 0, 1), btVector3(0, 0, 1));
  hinge.setLimit(-1, 1, 0.9f, 0.3f);
  world.addConstraint(&hinge, true);
  // The two frames coincide at x 11.6, so the slider starts at zero travel, its lower limit.
  btSliderConstraint slider(*link1, *link2, at(0.6f, 0, 0), at(-0.6f, 0, 0), true);
  slider.setLowerLinLimit(0);
  slider.setUpperLinLimit(1);
  world.addConstraint(&slider, true);
  bodies.push_back(link1);
  bodies.push_back(link2);
  std::string text;
  for (int s = 1; s <= 300; ++s) {
    // The elapsed time equals the fixed step, so each call advances exactly one step.
    world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    if (s % 50) continue;
    double sum = 0;
    for (btRigidBody* b : bodies) {
      const btVector3& o = b->getWorldTransform().getOrigin();
      // Each coordinate is added to the double by itself, since summing the three as floats first
      // would round differently.
      sum += static_cast<double>(o.x());
      sum += static_cast<double>(o.y());
      sum += static_cast<double>(o.z());
    }
    text += "sum " + std::to_string(s) + " " + fixed6(sum) + "\n";
  }
  btVector3 from(0, 20, 0.1f), to(0, -20, 0.1f);
  btCollisionWorld::ClosestRayResultCallback ray(from, to);
  world.rayTest(from, to, ray);
  text += std::string("ray ") + (ray.hasHit() ? "true" : "false") + " " +
          fixed6(ray.m_hitPointWorld.y()) + "\n";
  AllConvexResultCallback sweep(btVector3(-20, 0.5f, 0), btVector3(20, 0.5f, 0));
  world.convexSweepTest(&ball, at(-20, 0.5f, 0), at(20, 0.5f, 0), sweep, 0);
  // No newline ends the report, because block() cuts the script's text before the newline in front
  // of END.
  text += "sweep " + std::to_string(sweep.m_hitFractions.size());
  // The world holds plain pointers to the constraints and bodies, which are destroyed before it,
  // so they must be taken out first.
  world.removeConstraint(&slider);
  world.removeConstraint(&hinge);
  for (auto& b : all) world.removeRigidBody(b.get());
  return text;
}

TEST(FlatPhysics, APileAChainAndQueriesPrintWhatBulletPrints) {
  std::string script = "var N = " + std::to_string(kBoxes) + ";\n" + readScript("pile-flat.js");
  GameRun run = runGame(script, 1);
  std::string got = run.block("PILE");
  // Stops on a missing report, showing only the start of the output.
  ASSERT_FALSE(got.empty()) << run.output.substr(0, 3000);
  EXPECT_EQ(got, directBullet());
}

} // namespace
} // namespace zelo::test
