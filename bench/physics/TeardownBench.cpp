// Emptying a world of 100,000 resting bodies: through the runtime's world
// teardown (registry membership included) against native Bullet removing
// the same bodies in its cheapest order, oldest first. Each fails unless
// its world was left empty.
#include <benchmark/benchmark.h>

#include "BenchWorkCheck.h"

#include "JMPhysicsAccess.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace zelo {
namespace {

constexpr int kTeardownBodies = 100000;

struct TeardownScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape shape{0.4f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  TeardownScene() {
    for (int i = 0; i < kTeardownBodies; ++i) {
      btTransform at;
      at.setIdentity();
      at.setOrigin(btVector3(btScalar(i % 100), btScalar(i / 10000), btScalar((i / 100) % 100)));
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape);
      info.m_startWorldTransform = at;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
};

void checkEmptied(benchmark::State& state, TeardownScene& scene) {
  bench::checkBenchWork(state, "bodies left in the world", scene.world.getNumCollisionObjects(), 0);
}

void BM_TeardownNativeOldestFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TeardownScene>();
    state.ResumeTiming();
    for (auto& body : scene->bodies) scene->world.removeRigidBody(body.get());
    state.PauseTiming();
    checkEmptied(state, *scene);
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TeardownNativeOldestFirst)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TeardownThroughRegistry(benchmark::State& state) {
  auto& registry = phys::registry();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TeardownScene>();
    btCollisionWorld* world = &scene->world;
    registry.addOwned(world, PhysKind::DiscreteDynamicsWorld, [](void*) {});
    for (auto& body : scene->bodies) registry.join(body.get(), world);
    state.ResumeTiming();
    phys::emptyWorld(world);
    state.PauseTiming();
    checkEmptied(state, *scene);
    registry.destroy(phys::handleOf(world), PhysKind::CollisionWorld, "bench");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TeardownThroughRegistry)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace zelo
