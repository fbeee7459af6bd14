// Heap bytes a resting body in a world costs: bodies with default motion
// states made directly on Bullet from C++, against the same bodies made by
// a script through the flat functions and through "zeloMorixBullet" (the
// construction records destroyed once the bodies exist, and each body's
// origin read back, as a game does every frame).
// Each is the heap in use after N bodies less the heap in use after none,
// and fails unless its world held every body.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchScriptGame.h"
#include "BenchWorkCheck.h"

namespace zelo {
namespace {

// Each benchmark measures the heap growth of a setup twice, with kMemoryBodies bodies and with
// none, and divides the difference by the number of bodies. The native variant builds its world in
// this process directly, while the script variants start a whole game whose first animation frame
// makes the bodies. Costs that do not depend on the number of bodies appear in both measurements
// and cancel out. Bodies are placed on the same grid in the three variants.
constexpr int kMemoryBodies = 20000;

// Bytes that malloc has given out and not got back, as glibc reports them. Blocks freed before the
// reading do not count.
size_t heapInUse() { return mallinfo2().uordblks; }

void checkBodies(benchmark::State& state, double bodies, int count) {
  bench::checkBenchWork(state, "bodies in the world", bodies, count);
}

size_t nativeHeapWith(benchmark::State& state, int count) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  btSphereShape shape(0.4f);
  // Declared ahead of the bodies so that the motion states are destroyed after the bodies that
  // point to them.
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  // Taken once the world and shape exist, so the growth covers the bodies, their motion states,
  // what the world stores for them, and the two pointer vectors.
  size_t before = heapInUse();
  for (int i = 0; i < count; ++i) {
    btTransform at;
    at.setIdentity();
    // A grid of 100 by 100 per layer, one unit apart: body 12,345 stands at x 45, y 1, z 23.
    // Spheres of radius 0.4 leave a gap between neighbours.
    at.setOrigin(btVector3(btScalar(i % 100), btScalar(i / 10000), btScalar((i / 100) % 100)));
    states.push_back(std::make_unique<btDefaultMotionState>(at));
    // No inertia is passed, so it stays at Bullet's default of zero, the same value the scripts
    // hand over.
    btRigidBody::btRigidBodyConstructionInfo info(1, states.back().get(), &shape);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
  // Read while the bodies are still in the world; the removal below would give part of the memory
  // back.
  size_t used = heapInUse() - before;
  checkBodies(state, world.getNumCollisionObjects(), count);
  // The world holds plain pointers, so the bodies must leave it before the vector deletes them.
  for (auto& body : bodies) world.removeRigidBody(body.get());
  return used;
}

// The transform and origin are made once and reused, so they add nothing per body. The
// construction record is destroyed in each round, since 20,000 of them would otherwise be charged
// to the bodies. The frame does not request another, so the bodies are made once.
const char* kFlatBodiesGame = R"JS(
var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
    btDbvtBroadphase_btDbvtBroadphase_0(), btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
var shape = btSphereShape_btSphereShape_1(0.4), inertia = btVector3_btVector3_3(0, 0, 0);
var at = btTransform_btTransform_0(), origin = btVector3_btVector3_3(0, 0, 0);
var bodies = [], heights = 0;
function frame() {
  for (var i = 0; i < @N@; i++) {
    btTransform_setIdentity_0(at);
    btVector3_setValue_3(origin, i % 100, Math.floor(i / 10000), Math.floor(i / 100) % 100);
    btTransform_setOrigin_1(at, origin);
    var info = btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
        1, btDefaultMotionState_btDefaultMotionState_1(at), shape, inertia);
    var b = btRigidBody_btRigidBody_1(info);
    btRigidBodyConstructionInfo___destroy___0(info);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    heights += btVector3_y_0(btTransform_getOrigin_0(btCollisionObject_getWorldTransform_0(b)));
    bodies.push(b);
  }
}
requestAnimationFrame(frame);
)JS";

// The motion state is created without a position here, so the transform is set on the body itself.
// That has to precede addRigidBody, which takes the body's bounds from its current transform.
const char* kObjectBodiesGame = R"JS(
var B = zeloMorixBullet;
var cfg = B.btDefaultCollisionConfiguration_create();
var world = B.btDiscreteDynamicsWorld_create(B.btCollisionDispatcher_create(cfg),
    B.btDbvtBroadphase_create(), B.btSequentialImpulseConstraintSolver_create(), cfg);
var shape = B.btSphereShape_create(0.4), inertia = B.btVector3_create(0, 0, 0);
var at = B.btTransform_create(), origin = B.btVector3_create(0, 0, 0);
var bodies = [], heights = 0;
function frame() {
  for (var i = 0; i < @N@; i++) {
    B.btTransform_setIdentity(at);
    B.btVector3_setValue(origin, i % 100, Math.floor(i / 10000), Math.floor(i / 100) % 100);
    B.btTransform_setOrigin(at, origin);
    var info = B.btRigidBodyConstructionInfo_create(1, B.zeloMotionState_create(), shape, inertia);
    var b = B.btRigidBody_create(info);
    B.btRigidBodyConstructionInfo_destroy(info);
    B.btCollisionObject_setWorldTransform(b, at);
    B.btDiscreteDynamicsWorld_addRigidBody(world, b, 1, -1);
    heights += B.btVector3_y(B.btTransform_getOrigin(B.btCollisionObject_getWorldTransform(b)));
    bodies.push(b);
  }
}
requestAnimationFrame(frame);
)JS";

size_t scriptHeapWith(benchmark::State& state, const char* source, int count) {
  std::string game = source;
  // The 3 is the length of the placeholder. A source without it would make replace() throw,
  // because find() would return npos.
  game.replace(game.find("@N@"), 3, std::to_string(count));
  // Taken before the game starts, so the runtime and its script context are in this figure too;
  // the run with no bodies carries the same cost and is subtracted later.
  size_t before = heapInUse();
  BenchScriptGame bodies(game);
  // Loads the game, then runs the frame that makes the bodies.
  bodies.runtime().renderFrame();
  bodies.runtime().renderFrame();
  // Read before the check, so that evaluating the check's script does not add to the figure.
  size_t used = heapInUse() - before;
  checkBodies(state, bodies.scriptNumber("bodies.length"), count);
  return used;
}

void reportPerBody(benchmark::State& state, size_t withBodies, size_t without) {
  // The sizes are unsigned, so a smaller first value would wrap to a huge number; it gives 0
  // instead. With 20,400,000 bytes against 400,000, the result is 1,000 per body.
  state.counters["bytes_per_body"] =
      static_cast<double>(withBodies > without ? withBodies - without : 0) / kMemoryBodies;
}

void BM_BodyMemoryNative(benchmark::State& state) {
  // C++ leaves the order of the two argument calls open. That does no harm to the sums, as each
  // call takes its own starting value.
  for (auto _ : state) reportPerBody(state, nativeHeapWith(state, kMemoryBodies), nativeHeapWith(state, 0));
}
// One iteration is enough because the result is a byte count, not a time, and a further iteration
// would merely overwrite the counter.
BENCHMARK(BM_BodyMemoryNative)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BodyMemoryFlatFunctions(benchmark::State& state) {
  for (auto _ : state) {
    reportPerBody(state, scriptHeapWith(state, kFlatBodiesGame, kMemoryBodies),
                  scriptHeapWith(state, kFlatBodiesGame, 0));
  }
}
BENCHMARK(BM_BodyMemoryFlatFunctions)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BodyMemoryThroughScript(benchmark::State& state) {
  for (auto _ : state) {
    reportPerBody(state, scriptHeapWith(state, kObjectBodiesGame, kMemoryBodies),
                  scriptHeapWith(state, kObjectBodiesGame, 0));
  }
}
BENCHMARK(BM_BodyMemoryThroughScript)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace zelo
