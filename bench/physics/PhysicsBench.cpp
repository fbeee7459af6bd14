// 1000 boxes falling into a pile for 300 steps, with every body's position
// read after each step: from a script through "zeloMorixBullet" and through
// the flat functions (thread mode 1, the whole run in one frame) against the
// same calls made directly on Bullet from C++. Each fails unless every run
// left the same sum of positions.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchWorkCheck.h"
#include "JMHeadlessGL.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"
#include "ScriptGameFrames.h"
#include "morixRuntime.h"

namespace zelo {
namespace {

// The same simulation is written three times, twice as script and once in C++, and each version
// returns the sum of the box coordinates over the steps. runPileGame() fills the sizes into a
// script and has its frames timed, while pileDirect() is both the native benchmark and, through
// pileSum(), the reference for the checks. Bullet's result depends on the order of calls and on
// rounding, so a change to one version has to be made in the others as well.
constexpr int kBoxes = 1000;
constexpr int kSteps = 300;

// Every frame builds a new world, runs all the steps, destroys the world and requests the next
// frame, so one frame is one complete run. The ground is added first but kept out of the bodies
// array, so its position is not summed. The motion state is passed as 0, which is why the
// transform is set on the body before it enters the world.
const char* kPileGame = R"JS(
var B = zeloMorixBullet;
function vec(x, y, z) { return B.btVector3_create(x, y, z); }
function run() {
var cfg = B.btDefaultCollisionConfiguration_create();
var world = B.btDiscreteDynamicsWorld_create(B.btCollisionDispatcher_create(cfg),
    B.btDbvtBroadphase_create(), B.btSequentialImpulseConstraintSolver_create(), cfg);
B.btDiscreteDynamicsWorld_setGravity(world, vec(0, -10, 0));
function body(mass, shape, x, y, z) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) B.btCollisionShape_calculateLocalInertia(shape, mass, inertia);
  var t = B.btTransform_create();
  B.btTransform_setIdentity(t);
  B.btTransform_setOrigin(t, vec(x, y, z));
  var b = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(mass, 0, shape, inertia));
  B.btCollisionObject_setWorldTransform(b, t);
  B.btDiscreteDynamicsWorld_addRigidBody(world, b, 1, -1);
  return b;
}
body(0, B.btBoxShape_create(vec(50, 1, 50)), 0, -1, 0);
var box = B.btBoxShape_create(vec(0.5, 0.5, 0.5));
var bodies = [];
for (var i = 0; i < @N@; i++) bodies.push(body(1, box, (i % 10) * 1.1 - 5, 1 + Math.floor(i / 100) * 1.1, (Math.floor(i / 10) % 10) * 1.1 - 5));
var sum = 0;
for (var step = 0; step < @STEPS@; step++) {
  B.btDiscreteDynamicsWorld_stepSimulation(world, 1 / 60, 1, 1 / 60);
  for (var i = 0; i < bodies.length; i++) {
    var o = B.btTransform_getOrigin(B.btCollisionObject_getWorldTransform(bodies[i]));
    sum += B.btVector3_x(o) + B.btVector3_y(o) + B.btVector3_z(o);
  }
}
B.btCollisionWorld_destroy(world);
return sum;
}
var runs = 0, lastSum = 0;
function frame() { lastSum = run(); runs++; requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

// Follows the object version call for call, with the same order of bodies and the same grouping of
// additions, so that both reach the same sum.
const char* kFlatPileGame = R"JS(
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function run() {
var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
    btDbvtBroadphase_btDbvtBroadphase_0(), btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
function body(mass, shape, x, y, z) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) btCollisionShape_calculateLocalInertia_2(shape, mass, inertia);
  var t = btTransform_btTransform_0();
  btTransform_setIdentity_0(t);
  btTransform_setOrigin_1(t, vec(x, y, z));
  var b = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(mass, 0, shape, inertia));
  btRigidBody_setWorldTransform_1(b, t);
  btDiscreteDynamicsWorld_addRigidBody_3(world, b, 1, -1);
  return b;
}
body(0, btBoxShape_btBoxShape_1(vec(50, 1, 50)), 0, -1, 0);
var box = btBoxShape_btBoxShape_1(vec(0.5, 0.5, 0.5));
var bodies = [];
for (var i = 0; i < @N@; i++) bodies.push(body(1, box, (i % 10) * 1.1 - 5, 1 + Math.floor(i / 100) * 1.1, (Math.floor(i / 10) % 10) * 1.1 - 5));
var sum = 0;
for (var step = 0; step < @STEPS@; step++) {
  btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
  for (var i = 0; i < bodies.length; i++) {
    var o = btTransform_getOrigin_0(btRigidBody_getWorldTransform_0(bodies[i]));
    sum += btVector3_x_0(o) + btVector3_y_0(o) + btVector3_z_0(o);
  }
}
btDiscreteDynamicsWorld___destroy___0(world);
return sum;
}
var runs = 0, lastSum = 0;
function frame() { lastSum = run(); runs++; requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

// The script's numbers are doubles until Bullet takes them: so are these.
double pileDirect() {
  // The world refers to the four objects above it, so it is declared after them and destroyed
  // before them.
  btDefaultCollisionConfiguration cfg;
  btCollisionDispatcher dispatcher(&cfg);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &cfg);
  world.setGravity(btVector3(0, -10, 0));
  // Bullet takes half extents: the ground is 100 by 2 by 100 and, centred at y -1, has its top at
  // 0. The boxes are unit cubes.
  btBoxShape ground(btVector3(50, 1, 50)), box(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add = [&](float mass, btCollisionShape* shape, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 marks a static body in Bullet, which keeps zero inertia.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btTransform t;
    t.setIdentity();
    t.setOrigin(at);
    // There is no motion state to supply a position, so it is set here, before the world computes
    // the body's bounds on adding it.
    bodies.back()->setWorldTransform(t);
    // Group 1 with mask -1 replaces the filter Bullet would choose for static and moving bodies,
    // as the scripts do.
    world.addRigidBody(bodies.back().get(), 1, -1);
  };
  add(0, &ground, btVector3(0, -1, 0));
  for (int i = 0; i < kBoxes; ++i) {
    // Integer division stands in for the scripts' Math.floor. Box 234 lands at x -0.6, y 3.2, z
    // -1.7. The spacing of 1.1 leaves gaps of 0.1 between unit boxes, and the lowest layer starts
    // 0.5 above the ground.
    add(1, &box, btVector3(btScalar((i % 10) * 1.1 - 5), btScalar(1 + (i / 100) * 1.1),
                           btScalar(((i / 10) % 10) * 1.1 - 5)));
  }
  double sum = 0;
  for (int step = 0; step < kSteps; ++step) {
    // The time passed equals the fixed step and at most one substep is allowed, so each call
    // advances by one sixtieth of a second, and 300 calls cover five simulated seconds.
    world.stepSimulation(btScalar(1.0 / 60), 1, btScalar(1.0 / 60));
    // Starts at 1 because index 0 is the ground, which the scripts leave out too.
    for (size_t i = 1; i < bodies.size(); ++i) {
      const btVector3& o = bodies[i]->getWorldTransform().getOrigin();
      // Each coordinate is widened before the addition. Adding them as floats would round
      // differently from the scripts, which add doubles.
      sum += double(o.x()) + double(o.y()) + double(o.z());
    }
  }
  // The vector is destroyed before the world, so the bodies are taken out first, while both still
  // exist.
  for (auto& body : bodies) world.removeRigidBody(body.get());
  return sum;
}

// The sum every run of the pile must leave.
double pileSum() {
  // The simulation runs on the first call and the result is kept, so later checks cost nothing
  // more.
  static const double sum = pileDirect();
  return sum;
}

// The game's first run is in the frame after the one that loads it.
void runPileGame(benchmark::State& state, const char* source) {
  std::string game = source;
  // The numbers 3 and 7 are the placeholder lengths. One occurrence is replaced, so each
  // placeholder may stand once in a source.
  game.replace(game.find("@N@"), 3, std::to_string(kBoxes));
  game.replace(game.find("@STEPS@"), 7, std::to_string(kSteps));
  ScriptGameRun run;
  run.settleFrames = 1;
  run.finishGL = false;
  run.frameCounter = "runs";
  // Compares the sum left by the latest run, since every run overwrites lastSum.
  run.check = [](benchmark::State& s, BenchScriptGame& g) {
    bench::checkBenchWork(s, "sum of positions", g.scriptNumber("lastSum"), pileSum());
  };
  timeScriptGameFrames(state, game, run);
}
void BM_PileThroughScript(benchmark::State& state) { runPileGame(state, kPileGame); }
BENCHMARK(BM_PileThroughScript)->Unit(benchmark::kMillisecond);

void BM_PileThroughFlatFunctions(benchmark::State& state) { runPileGame(state, kFlatPileGame); }
BENCHMARK(BM_PileThroughFlatFunctions)->Unit(benchmark::kMillisecond);

void BM_PileDirect(benchmark::State& state) {
  double sum = 0;
  for (auto _ : state) {
    sum = pileDirect();
    benchmark::DoNotOptimize(sum);
  }
  // The reference comes from the same function, so this checks that a repeated run gives the same
  // sum. Calling it after the loop keeps a first reference run out of the timing.
  bench::checkBenchWork(state, "sum of positions", sum, pileSum());
}
BENCHMARK(BM_PileDirect)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
