/*
 * Works out which object's memory contains a part that a getter returned, by following the asked
 * object to the likely holder and comparing addresses. holderOf picks the helper by the part's
 * kind. Each helper falls back to the asked object when its kind, a null link or the address does
 * not match.
 */
#include "JMPartHolder.h"

#include "JMFlatBullet.h"

namespace zelo::flat {

namespace {

// A world hands out its broadphase's pair cache, which outlives the world.
JMPartHolder pairCacheHolder(const void* part, const void* asked, PhysKind askedKind) {
  // The kind is tested before the cast, because a static_cast from void* checks nothing.
  if (!physKindIsA(askedKind, PhysKind::CollisionWorld)) return {asked, askedKind};
  auto* world = static_cast<const btCollisionWorld*>(asked);
  const btBroadphaseInterface* broadphase = world->getBroadphase();
  if (!broadphase || broadphase->getOverlappingPairCache() != part) return {asked, askedKind};
  return {broadphase, PhysKind::Broadphase};
}

// A vehicle hands out its chassis's transform, which is the body's.
JMPartHolder transformHolder(const void* part, const void* asked, PhysKind askedKind) {
  if (!physKindIsA(askedKind, PhysKind::RaycastVehicle)) return {asked, askedKind};
  auto* vehicle = static_cast<const btRaycastVehicle*>(asked);
  const btRigidBody* chassis = vehicle->getRigidBody();
  // Addresses are compared, not values: another transform the vehicle answers, such as a wheel's,
  // stays with the vehicle.
  if (!chassis || &chassis->getCenterOfMassTransform() != part) return {asked, askedKind};
  // The void pointer forgets its type, so it is made from the btCollisionObject base, and code
  // that casts it back must start from that base.
  return {static_cast<const btCollisionObject*>(chassis), PhysKind::RigidBody};
}

} // namespace

JMPartHolder holderOf(const void* part, PhysKind partKind, const void* asked, PhysKind askedKind) {
  switch (partKind) {
    case PhysKind::OverlappingPairCache:
      return pairCacheHolder(part, asked, askedKind);
    case PhysKind::Transform:
      return transformHolder(part, asked, askedKind);
    default:
      return {asked, askedKind};
  }
}

} // namespace zelo::flat
