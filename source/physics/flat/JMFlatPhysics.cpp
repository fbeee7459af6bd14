#include "JMFlatPhysics.h"

#include "JMFlatRows.h"

namespace zelo {

namespace {

ptrdiff_t offsetIn(const void* object, const void* member) {
  return static_cast<const char*>(member) - static_cast<const char*>(object);
}

// The transform of every body and the origin and basis of every transform
// are read each frame for each body: they are handed out through their
// owners, with no record of their own.
void addFixedMembers() {
  const btCollisionObject object;
  const btTransform transform = btTransform::getIdentity();
  auto& reg = phys::registry();
  reg.addFixedMember(PhysKind::Transform, PhysKind::CollisionObject,
                     offsetIn(&object, &object.getWorldTransform()));
  reg.addFixedMember(PhysKind::Vector3, PhysKind::Transform,
                     offsetIn(&transform, &transform.getOrigin()));
  reg.addFixedMember(PhysKind::Matrix3x3, PhysKind::Transform,
                     offsetIn(&transform, &transform.getBasis()));
}

} // namespace

void registerFlatPhysics() {
  addFixedMembers();
  auto& g = JSCGlobal::getInstance();
  flat::registerFlatPhysics1(g);
  flat::registerFlatPhysics2(g);
  flat::registerFlatPhysics3(g);
  flat::registerFlatPhysics4(g);
  flat::registerFlatPhysics5(g);
  flat::registerFlatPhysics6(g);
}

} // namespace zelo
