// The falling scene run by the program must print, step by step, exactly
// the floats Bullet gives for the same calls made directly from C++.
#include "PhysicsGame.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

namespace zelo::test {
namespace {

std::string fixed6(float value) {
  char text[64];
  snprintf(text, sizeof text, "%.6f", static_cast<double>(value) + 0.0);
  return text;
}

// Reports like the script's handlers: start positions by id, every
// reported transform logged.
class RecordingState : public btMotionState {
public:
  RecordingState(int id, btVector3 start, std::vector<std::string>& lines)
      : m_id(id), m_start(start), m_lines(lines) {}
  void getWorldTransform(btTransform& t) const override {
    t.setIdentity();
    t.setOrigin(m_start);
  }
  void setWorldTransform(const btTransform& t) override {
    m_lines.push_back("set " + std::to_string(m_id) + " " + fixed6(t.getOrigin().y()));
  }

private:
  int m_id;
  btVector3 m_start;
  std::vector<std::string>& m_lines;
};

// Bodies whose id is in `reporting` log what they are told; the others
// keep Bullet's default motion state.
std::string directBullet(const std::set<int>& reporting) {
  std::vector<std::string> lines;
  btDefaultCollisionConfiguration cfg;
  btCollisionDispatcher dispatcher(&cfg);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &cfg);
  world.setGravity(btVector3(0, -10, 0));
  btBoxShape ground(btVector3(10, 1, 10)), box(btVector3(0.5f, 0.5f, 0.5f));
  btSphereShape sphere(0.5f);
  std::vector<std::unique_ptr<btMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add = [&](int id, float mass, btCollisionShape* shape, btVector3 start) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    if (reporting.count(id)) {
      states.push_back(std::make_unique<RecordingState>(id, start, lines));
    } else {
      states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), start)));
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get(), 1, -1);
  };
  add(1, 0, &ground, btVector3(0, -1, 0));
  add(2, 1, &sphere, btVector3(0, 6, 0));
  add(3, 1, &box, btVector3(2, 0.5f, 0));
  add(4, 1, &box, btVector3(2.01f, 1.5f, 0));
  add(5, 1, &box, btVector3(2.02f, 2.5f, 0));
  add(6, 1, &box, btVector3(2.03f, 3.5f, 0));
  for (int step = 1; step <= 150; ++step) {
    world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    std::string row = "step " + std::to_string(step);
    for (auto& body : bodies) {
      const btVector3& o = body->getWorldTransform().getOrigin();
      row += " " + fixed6(o.x()) + " " + fixed6(o.y()) + " " + fixed6(o.z());
    }
    lines.push_back(row);
  }
  for (auto& body : bodies) world.removeRigidBody(body.get());
  std::string text;
  for (auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

class FallingScene : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(FallingScene, PrintsTheFloatsOfDirectBullet) {
  auto [mode, perFrame] = GetParam();
  std::string script = (perFrame ? "var PER_FRAME = 1;\n" : "") + readScript("falling.js");
  GameRun run = runGame(script, mode, perFrame ? 170 : 5);
  std::string expected = directBullet({1, 2, 3, 4, 5, 6});
  std::string got = run.block("PHYSICS");
  ASSERT_FALSE(got.empty()) << run.output;
  EXPECT_EQ(got, expected);
  EXPECT_NE(expected.find("set 2 "), std::string::npos);  // the handlers were called
}

INSTANTIATE_TEST_SUITE_P(ModesAndPacing, FallingScene,
                         testing::Combine(testing::Values(1, 2), testing::Bool()));

// The same scene through the flat functions, one step per frame: with
// Bullet's default motion state everywhere, and with two bodies reporting
// through their own script motion states.
class FlatFallingScene : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(FlatFallingScene, PrintsTheFloatsOfDirectBullet) {
  auto [mode, scripted] = GetParam();
  std::string script = std::string("var SCRIPTED = ") + (scripted ? "{2: true, 4: true}" : "{}") +
                       ";\n" + readScript("falling-flat.js");
  GameRun run = runGame(script, mode, 170);
  std::string got = run.block("PHYSICS");
  ASSERT_FALSE(got.empty()) << run.output;
  EXPECT_EQ(got, directBullet(scripted ? std::set<int>{2, 4} : std::set<int>{}));
}

INSTANTIATE_TEST_SUITE_P(ModesAndMotionStates, FlatFallingScene,
                         testing::Combine(testing::Values(1, 2), testing::Bool()));

} // namespace
} // namespace zelo::test
