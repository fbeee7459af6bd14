// Emptying a world of 100,000 resting bodies: through the runtime's world
// teardown (registry membership included) against native Bullet removing
// the same bodies in its cheapest order: always the body at the front of
// its moving-body list, which Bullet finds at once and fills from the back
// (oldest first or newest first, it searches that list further each time).
// Each fails unless its world was left empty.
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

void BM_TeardownNativeCheapestOrder(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TeardownScene>();
    state.ResumeTiming();
    auto& moving = scene->world.getNonStaticRigidBodies();
    while (moving.size() > 0) scene->world.removeRigidBody(moving[0]);
    state.PauseTiming();
    checkEmptied(state, *scene);
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TeardownNativeCheapestOrder)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TeardownThroughRegistry(benchmark::State& state) {
  auto& registry = phys::registry();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TeardownScene>();
    btCollisionWorld* world = &scene->world;
    int64_t handle = registry.addOwned(world, PhysKind::DiscreteDynamicsWorld, [](void*) {});
    for (auto& body : scene->bodies) registry.join(body.get(), world);
    state.ResumeTiming();
    phys::emptyWorld(world);
    state.PauseTiming();
    checkEmptied(state, *scene);
    registry.destroy(handle, PhysKind::CollisionWorld, "bench");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TeardownThroughRegistry)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace zelo
