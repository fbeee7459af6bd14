// The registry's bookkeeping, apart from Bullet: every record it makes for
// an object, a use or a world membership ends when they end, so a game that
// keeps making and destroying bodies holds no more than its live ones.
#include "JMPhysicsRegistry.h"

#include <gtest/gtest.h>

#include <cstddef>

#include <map>
#include <memory>
#include <vector>

namespace zelo {
namespace {

int g_registryTestFrees = 0;

struct RegistryTestObject {
  float first[4] = {};
  float second[16] = {};
};

void freeRegistryTestObject(void* object) {
  ++g_registryTestFrees;
  delete static_cast<RegistryTestObject*>(object);
}

// The object each handle ownNew answered was made as.
std::map<int64_t, const void*> g_objects;

int64_t ownNew(JMPhysicsRegistry& reg, PhysKind kind, RegistryTestObject** out = nullptr) {
  auto* object = new RegistryTestObject;
  if (out) *out = object;
  int64_t handle = reg.addOwned(object, kind, &freeRegistryTestObject);
  g_objects[handle] = object;
  return handle;
}

const void* at(int64_t handle) { return g_objects[handle]; }

TEST(JMPhysicsRegistry, ABodyItsUsesAndItsWorldLeaveNothingOnceDestroyed) {
  JMPhysicsRegistry reg;
  g_registryTestFrees = 0;
  int64_t world = ownNew(reg, PhysKind::DiscreteDynamicsWorld);
  int64_t shape = ownNew(reg, PhysKind::SphereShape);
  for (int round = 0; round < 3; ++round) {
    int64_t state = ownNew(reg, PhysKind::DefaultMotionState);
    int64_t body = ownNew(reg, PhysKind::RigidBody);
    reg.addUse(at(body), at(state));
    reg.addUse(at(body), at(shape));
    ASSERT_TRUE(reg.join(at(body), at(world)));
    EXPECT_FALSE(reg.join(at(body), at(world)));
    EXPECT_TRUE(reg.isMemberOf(at(body), at(world)));
    EXPECT_FALSE(reg.destroy(state, PhysKind::MotionState, "test"));
    EXPECT_FALSE(reg.destroy(body, PhysKind::CollisionObject, "test"));
    EXPECT_FALSE(reg.leave(at(body), at(shape)));
    ASSERT_TRUE(reg.leave(at(body), at(world)));
    EXPECT_FALSE(reg.isMember(at(body)));
    EXPECT_TRUE(reg.destroy(body, PhysKind::CollisionObject, "test"));
    EXPECT_EQ(reg.find(body, PhysKind::Any, "test"), nullptr);
    EXPECT_EQ(reg.useCount(at(shape)), 0);
    EXPECT_TRUE(reg.destroy(state, PhysKind::MotionState, "test"));
    EXPECT_EQ(reg.size(), 2u) << "round " << round;
  }
  EXPECT_TRUE(reg.destroy(shape, PhysKind::CollisionShape, "test"));
  EXPECT_TRUE(reg.destroy(world, PhysKind::CollisionWorld, "test"));
  EXPECT_EQ(reg.size(), 0u);
  EXPECT_EQ(g_registryTestFrees, 8);
}

TEST(JMPhysicsRegistry, MembersItNeverHandedOutAreForgottenWhenTheyLeave) {
  JMPhysicsRegistry reg;
  int64_t world = ownNew(reg, PhysKind::DiscreteDynamicsWorld);
  std::vector<std::unique_ptr<RegistryTestObject>> members(1000);
  for (auto& member : members) {
    member = std::make_unique<RegistryTestObject>();
    ASSERT_TRUE(reg.join(member.get(), at(world)));
  }
  EXPECT_EQ(reg.size(), 1001u);
  for (auto& member : members) ASSERT_TRUE(reg.leave(member.get(), at(world)));
  EXPECT_EQ(reg.size(), 1u);
  reg.releaseAll([](void*) {});
  EXPECT_EQ(reg.size(), 0u);
}

// Handles into an object (one at its own address, of another kind), handles
// into those, many uses and many kinds at one address: more than a record
// holds in place, and all of it ends with the owner.
TEST(JMPhysicsRegistry, HandlesIntoAnObjectAndManyUsesEndWithIt) {
  JMPhysicsRegistry reg;
  g_registryTestFrees = 0;
  RegistryTestObject* object = nullptr;
  int64_t compound = ownNew(reg, PhysKind::CompoundShape, &object);
  int64_t atItsStart = reg.addLive(object->first, PhysKind::Vector3, object);
  int64_t asTransform = reg.addLive(object->first, PhysKind::Transform, object);
  int64_t inner = reg.addLive(object->second, PhysKind::Transform, object);
  int64_t innerRow = reg.addLive(object->second + 4, PhysKind::Vector3, object->second);
  EXPECT_EQ(reg.find(atItsStart, PhysKind::Vector3, "test"), object->first);
  EXPECT_EQ(reg.find(asTransform, PhysKind::Transform, "test"), object->first);
  EXPECT_EQ(reg.find(compound, PhysKind::CollisionShape, "test"), object);
  std::vector<int64_t> children;
  for (int i = 0; i < 5; ++i) {
    children.push_back(ownNew(reg, PhysKind::BoxShape));
    reg.addUse(object, at(children.back()));
  }
  reg.addUse(object, at(children[0]));
  EXPECT_EQ(reg.useCount(at(children[0])), 2);
  reg.removeUse(object, at(children[2]));
  EXPECT_TRUE(reg.destroy(children[2], PhysKind::CollisionShape, "test"));
  EXPECT_FALSE(reg.destroy(children[4], PhysKind::CollisionShape, "test"));
  EXPECT_TRUE(reg.destroy(compound, PhysKind::CollisionShape, "test"));
  for (int64_t handle : {atItsStart, asTransform, inner, innerRow}) {
    EXPECT_EQ(reg.find(handle, PhysKind::Any, "test"), nullptr);
  }
  for (int64_t child : children) EXPECT_EQ(reg.useCount(at(child)), 0);
  EXPECT_EQ(reg.size(), 4u);
  reg.releaseAll([](void*) {});
  EXPECT_EQ(reg.size(), 0u);
  EXPECT_EQ(g_registryTestFrees, 6);
}

// Contact points, wheel records and broadphase handles are handed out anew
// every frame, at whatever addresses Bullet uses then: once they expire,
// nothing of them is left, and what else those addresses are stays.
TEST(JMPhysicsRegistry, VolatileHandlesLeaveNoRecordOnceTheyExpire) {
  JMPhysicsRegistry reg;
  RegistryTestObject* object = nullptr;
  int64_t owned = ownNew(reg, PhysKind::RigidBody, &object);
  int64_t member = reg.addLive(object->second, PhysKind::Transform, object);
  std::vector<RegistryTestObject> points(1000);
  for (int frame = 0; frame < 3; ++frame) {
    for (auto& point : points) reg.addVolatile(&point, PhysKind::ManifoldPoint);
    int64_t same = reg.addVolatile(object, PhysKind::BroadphaseProxy);
    reg.addVolatile(object->second, PhysKind::Vector3);
    EXPECT_EQ(reg.find(same, PhysKind::BroadphaseProxy, "test"), object);
    EXPECT_EQ(reg.size(), 2u + points.size());
    reg.touch();
    EXPECT_EQ(reg.size(), 2u) << "frame " << frame;
    EXPECT_EQ(reg.find(same, PhysKind::BroadphaseProxy, "test"), nullptr);
    EXPECT_EQ(reg.find(owned, PhysKind::CollisionObject, "test"), object);
    EXPECT_EQ(reg.find(member, PhysKind::Transform, "test"), object->second);
  }
  EXPECT_TRUE(reg.destroy(owned, PhysKind::CollisionObject, "test"));
  EXPECT_EQ(reg.size(), 0u);
}

// A handle names its object by a slot and the slot's generation: a slot
// used again for another object does not make an old handle live, and the
// same object answers the same handle, also through its members.
// A page that makes and destroys one object over and over runs a slot
// through every generation: the handle it kept from the first round is
// still refused, whatever the slot held since.
TEST(JMPhysicsRegistry, AHandleKeptThroughEveryGenerationOfItsSlotNamesNothing) {
  JMPhysicsRegistry reg;
  int64_t kept = ownNew(reg, PhysKind::RigidBody);
  ASSERT_TRUE(reg.destroy(kept, PhysKind::CollisionObject, "test"));
  for (int round = 0; round < 70000; ++round) {
    int64_t made = ownNew(reg, PhysKind::RigidBody);
    ASSERT_NE(made, kept) << "round " << round;
    EXPECT_EQ(reg.find(kept, PhysKind::Any, "test"), nullptr);
    ASSERT_TRUE(reg.destroy(made, PhysKind::CollisionObject, "test"));
  }
  reg.releaseAll([](void*) {});
}

// Past the slots a handle can name, a new object is refused and freed (its
// parts no longer held by it); existing handles are untouched, and a slot
// freed makes room again.
TEST(JMPhysicsRegistry, ANewObjectNoHandleCanNameIsRefusedAndFreed) {
  JMPhysicsRegistry reg(4);
  std::vector<int64_t> made;
  RegistryTestObject* part = nullptr;
  for (int i = 0; i < 4; ++i) made.push_back(ownNew(reg, PhysKind::RigidBody, i == 0 ? &part : nullptr));
  int frees = g_registryTestFrees;
  auto* extra = new RegistryTestObject;
  reg.addUse(extra, part);
  EXPECT_EQ(reg.addOwned(extra, PhysKind::RigidBody, &freeRegistryTestObject), 0);
  EXPECT_EQ(g_registryTestFrees, frees + 1);
  for (int64_t handle : made) EXPECT_EQ(reg.find(handle, PhysKind::Any, "test"), at(handle));
  EXPECT_TRUE(reg.destroy(made[0], PhysKind::CollisionObject, "test")) << "no longer in use by the refused one";
  EXPECT_NE(ownNew(reg, PhysKind::RigidBody), 0);
  reg.releaseAll([](void*) {});
}

TEST(JMPhysicsRegistry, AnOldHandleNeverNamesTheObjectThatTookItsPlace) {
  JMPhysicsRegistry reg;
  reg.addFixedMember(PhysKind::Transform, PhysKind::CollisionObject, offsetof(RegistryTestObject, second));
  RegistryTestObject* object = nullptr;
  int64_t first = ownNew(reg, PhysKind::RigidBody, &object);
  int64_t member = reg.addLive(object->second, PhysKind::Transform, object, PhysKind::CollisionObject);
  EXPECT_EQ(reg.addLive(object->second, PhysKind::Transform, object, PhysKind::CollisionObject), member);
  EXPECT_EQ(reg.handleFor(object, PhysKind::CollisionObject), first);
  EXPECT_EQ(reg.handleFor(object->second, PhysKind::Transform), member);
  EXPECT_EQ(reg.find(member, PhysKind::Transform, "test"), object->second);
  EXPECT_EQ(reg.find(member, PhysKind::CollisionObject, "test"), nullptr);
  EXPECT_TRUE(reg.destroy(first, PhysKind::CollisionObject, "test"));
  std::vector<int64_t> later;
  for (int i = 0; i < 100; ++i) later.push_back(ownNew(reg, PhysKind::RigidBody));
  for (int64_t old : {first, member}) {
    EXPECT_EQ(reg.find(old, PhysKind::Any, "test"), nullptr);
    EXPECT_FALSE(reg.destroy(old, PhysKind::Any, "test"));
    for (int64_t now : later) EXPECT_NE(old, now);
  }
  for (int64_t bad : {int64_t{-1}, int64_t{1} << 60, later[0] + (int64_t{1} << 24), later[0] + 1000}) {
    EXPECT_EQ(reg.find(bad, PhysKind::Any, "test"), nullptr) << bad;
  }
  reg.releaseAll([](void*) {});
}

} // namespace
} // namespace zelo
