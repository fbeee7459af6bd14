// "zeloMorixBullet": ray and convex result callbacks, manifold points and
// the result arrays the callbacks fill.
#include "JSZeloMorixBullet.h"

#include "AllConvexResultCallback.h"
#include "JMPhysicsAccess.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace zelo {

using phys::live;
using phys::own;

namespace {

using RayCallback = btCollisionWorld::RayResultCallback;
using ClosestRay = btCollisionWorld::ClosestRayResultCallback;
using AllHitsRay = btCollisionWorld::AllHitsRayResultCallback;
using ConvexCallback = btCollisionWorld::ConvexResultCallback;
using ClosestConvex = btCollisionWorld::ClosestConvexResultCallback;
using ObjectArray = btAlignedObjectArray<const btCollisionObject*>;
using Vector3Array = btAlignedObjectArray<btVector3>;
using ScalarArray = btAlignedObjectArray<btScalar>;


// Sets a vector member from a vector handle.
template <class T>
void setVectorMember(int64_t c, PhysKind kind, int64_t v, btVector3 T::*member,
                     const char* method) {
  // T is deduced from the member pointer, while kind is passed by hand. The two must name the same
  // class, because nothing here ties them together.
  auto* callback = phys::registry().get<T>(c, kind, method);
  auto* vector = phys::registry().get<btVector3>(v, PhysKind::Vector3, method);
  // The value is copied into the callback, so the callback does not depend on the script's vector
  // afterwards.
  if (callback && vector) callback->*member = *vector;
}

// Answers a handle to a member in place, with the callback named as the object it belongs to. The
// member's kind is a parameter because the type M alone does not select one; it has to match M, as
// kind has to match T.
template <class T, class M>
int64_t liveMember(int64_t c, PhysKind kind, M T::*member, PhysKind memberKind,
                   const char* method) {
  auto* callback = phys::registry().get<T>(c, kind, method);
  return callback ? live(&(callback->*member), memberKind, callback) : 0;
}

// An optional collision-object handle for a callback field.
bool collisionObjectOrNull(int64_t o, const char* method, const btCollisionObject*& out) {
  // The out pointer is written only on success. Callers leave theirs uninitialised and must test
  // the result before they read it.
  btCollisionObject* object;
  if (!phys::optional(o, PhysKind::CollisionObject, method, object)) return false;
  out = object;
  return true;
}

} // namespace

// ---- ray callbacks ---------------------------------------------------------------

#define ZELO_RAY(c) auto* ray = ZELO_GET(RayCallback, RayCallback, c)

void JSZeloMorixBullet::RayResultCallback_set_m_flags(int64_t c, int32_t flags) {
  ZELO_RAY(c);
  // The cast keeps the bit pattern, so a script's -1 becomes a mask with all 32 bits set.
  if (ray) ray->m_flags = static_cast<unsigned int>(flags);
}

bool JSZeloMorixBullet::RayResultCallback_hasHit(int64_t c) {
  ZELO_RAY(c);
  // For a ray Bullet tests whether m_collisionObject is set, not the fraction, so putting a null
  // object there makes the callback read as a miss again. A refused handle also answers false.
  return ray && ray->hasHit();
}

void JSZeloMorixBullet::RayResultCallback_set_m_collisionFilterGroup(int64_t c, int32_t group) {
  ZELO_RAY(c);
  // Bullet's default filter needs a match both ways: a ray with group 1 and mask 2 meets an object
  // only if the object's group contains 2 and its mask contains 1.
  if (ray) ray->m_collisionFilterGroup = group;
}

void JSZeloMorixBullet::RayResultCallback_set_m_collisionFilterMask(int64_t c, int32_t mask) {
  ZELO_RAY(c);
  if (ray) ray->m_collisionFilterMask = mask;
}

float JSZeloMorixBullet::RayResultCallback_get_m_closestHitFraction(int64_t c) {
  ZELO_RAY(c);
  // A callback without a hit holds 1, Bullet's starting value, while a refused handle answers 0,
  // which reads like a hit at the very start of the ray.
  return ray ? ray->m_closestHitFraction : 0;
}

void JSZeloMorixBullet::RayResultCallback_set_m_closestHitFraction(int64_t c, float value) {
  ZELO_RAY(c);
  // Bullet passes over hits beyond this fraction. A closest-ray callback that is used again needs
  // it back at 1, and its collision object cleared, or the last result limits the next query.
  if (ray) ray->m_closestHitFraction = value;
}

int64_t JSZeloMorixBullet::RayResultCallback_get_m_collisionObject(int64_t c) {
  ZELO_RAY(c);
  // The hit object is not part of the callback, so its handle comes from handleOf, not from live
  // with the callback as its holder.
  return ray ? phys::handleOf(ray->m_collisionObject) : 0;
}

void JSZeloMorixBullet::RayResultCallback_set_m_collisionObject(int64_t c, int64_t o) {
  ZELO_RAY(c);
  const btCollisionObject* object;
  // The order of the test matters: object has a value only once collisionObjectOrNull has returned
  // true.
  if (ray && collisionObjectOrNull(o, __func__, object)) ray->m_collisionObject = object;
}

#undef ZELO_RAY

int64_t JSZeloMorixBullet::ClosestRayResultCallback_create(int64_t from, int64_t to) {
  auto* a = ZELO_GET(btVector3, Vector3, from);
  auto* b = ZELO_GET(btVector3, Vector3, to);
  // The callback is allocated only when both ends are found. It is handed over as its RayCallback
  // base, the type the shared RayResultCallback methods ask for, while the kind keeps the exact
  // class for the methods below.
  return a && b ? own<RayCallback>(new ClosestRay(*a, *b), PhysKind::ClosestRayCallback) : 0;
}

int64_t JSZeloMorixBullet::ClosestRayResultCallback_get_m_rayFromWorld(int64_t c) {
  return liveMember(c, PhysKind::ClosestRayCallback, &ClosestRay::m_rayFromWorld,
                    PhysKind::Vector3, __func__);
}

void JSZeloMorixBullet::ClosestRayResultCallback_set_m_rayFromWorld(int64_t c, int64_t v) {
  // Bullet works out the hit point from the callback's own two ends, so they should match the ray
  // that is cast. From (0, 0, 0) to (0, -10, 0), a fraction of 0.25 gives (0, -2.5, 0).
  setVectorMember(c, PhysKind::ClosestRayCallback, v, &ClosestRay::m_rayFromWorld, __func__);
}

int64_t JSZeloMorixBullet::ClosestRayResultCallback_get_m_rayToWorld(int64_t c) {
  return liveMember(c, PhysKind::ClosestRayCallback, &ClosestRay::m_rayToWorld,
                    PhysKind::Vector3, __func__);
}

void JSZeloMorixBullet::ClosestRayResultCallback_set_m_rayToWorld(int64_t c, int64_t v) {
  setVectorMember(c, PhysKind::ClosestRayCallback, v, &ClosestRay::m_rayToWorld, __func__);
}

int64_t JSZeloMorixBullet::ClosestRayResultCallback_get_m_hitNormalWorld(int64_t c) {
  // Bullet writes the normal and the hit point only when a hit is recorded, so their values mean
  // nothing until RayResultCallback_hasHit answers true.
  return liveMember(c, PhysKind::ClosestRayCallback, &ClosestRay::m_hitNormalWorld,
                    PhysKind::Vector3, __func__);
}

int64_t JSZeloMorixBullet::ClosestRayResultCallback_get_m_hitPointWorld(int64_t c) {
  return liveMember(c, PhysKind::ClosestRayCallback, &ClosestRay::m_hitPointWorld,
                    PhysKind::Vector3, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_create(int64_t from, int64_t to) {
  auto* a = ZELO_GET(btVector3, Vector3, from);
  auto* b = ZELO_GET(btVector3, Vector3, to);
  // Same scheme as ClosestRayResultCallback_create, but this class appends each hit to its arrays
  // instead of keeping the nearest one.
  return a && b ? own<RayCallback>(new AllHitsRay(*a, *b), PhysKind::AllHitsRayCallback) : 0;
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_rayFromWorld(int64_t c) {
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_rayFromWorld,
                    PhysKind::Vector3, __func__);
}

void JSZeloMorixBullet::AllHitsRayResultCallback_set_m_rayFromWorld(int64_t c, int64_t v) {
  setVectorMember(c, PhysKind::AllHitsRayCallback, v, &AllHitsRay::m_rayFromWorld, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_rayToWorld(int64_t c) {
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_rayToWorld,
                    PhysKind::Vector3, __func__);
}

void JSZeloMorixBullet::AllHitsRayResultCallback_set_m_rayToWorld(int64_t c, int64_t v) {
  setVectorMember(c, PhysKind::AllHitsRayCallback, v, &AllHitsRay::m_rayToWorld, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitPointWorld(int64_t c) {
  // Here the member is an array, hence the Vector3Array kind where the closest-ray getter uses
  // Vector3. The same index in the four arrays describes the same hit, and hits are in the order
  // reported, not sorted by distance.
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_hitPointWorld,
                    PhysKind::Vector3Array, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitNormalWorld(int64_t c) {
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_hitNormalWorld,
                    PhysKind::Vector3Array, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_collisionObjects(int64_t c) {
  // The array holds object pointers; tBtCollisionObjectArray_at turns an element into the object's
  // handle.
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_collisionObjects,
                    PhysKind::ObjectArray, __func__);
}

int64_t JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitFractions(int64_t c) {
  return liveMember(c, PhysKind::AllHitsRayCallback, &AllHitsRay::m_hitFractions,
                    PhysKind::ScalarArray, __func__);
}

// ---- convex callbacks ------------------------------------------------------------

#define ZELO_CONVEX(c) auto* convex = ZELO_GET(ConvexCallback, ConvexCallback, c)

bool JSZeloMorixBullet::ConvexResultCallback_hasHit(int64_t c) {
  ZELO_CONVEX(c);
  // Unlike the ray version, Bullet's convex test is whether the closest fraction is below 1; the
  // hit object plays no part.
  return convex && convex->hasHit();
}

void JSZeloMorixBullet::ConvexResultCallback_set_m_collisionFilterGroup(int64_t c, int32_t group) {
  ZELO_CONVEX(c);
  // Group and mask are matched both ways, as for rays.
  if (convex) convex->m_collisionFilterGroup = group;
}

void JSZeloMorixBullet::ConvexResultCallback_set_m_collisionFilterMask(int64_t c, int32_t mask) {
  ZELO_CONVEX(c);
  if (convex) convex->m_collisionFilterMask = mask;
}

float JSZeloMorixBullet::ConvexResultCallback_get_m_closestHitFraction(int64_t c) {
  ZELO_CONVEX(c);
  return convex ? convex->m_closestHitFraction : 0;
}

void JSZeloMorixBullet::ConvexResultCallback_set_m_closestHitFraction(int64_t c, float value) {
  ZELO_CONVEX(c);
  // Setting 1 makes ConvexResultCallback_hasHit answer false again; any smaller value reads as a
  // hit even before a sweep has run.
  if (convex) convex->m_closestHitFraction = value;
}

#undef ZELO_CONVEX

int64_t JSZeloMorixBullet::ClosestConvexResultCallback_create(int64_t from, int64_t to) {
  auto* a = ZELO_GET(btVector3, Vector3, from);
  auto* b = ZELO_GET(btVector3, Vector3, to);
  // As with the rays, the pointer is handed over as its ConvexCallback base, so the shared
  // ConvexResultCallback methods and the ones for this class can reach the same object.
  return a && b ? own<ConvexCallback>(new ClosestConvex(*a, *b), PhysKind::ClosestConvexCallback)
                : 0;
}

int64_t JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitNormalWorld(int64_t c) {
  // The normal, like the hit point, is written only when a hit is recorded, so the script checks
  // ConvexResultCallback_hasHit first.
  return liveMember(c, PhysKind::ClosestConvexCallback, &ClosestConvex::m_hitNormalWorld,
                    PhysKind::Vector3, __func__);
}

int64_t JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitPointWorld(int64_t c) {
  return liveMember(c, PhysKind::ClosestConvexCallback, &ClosestConvex::m_hitPointWorld,
                    PhysKind::Vector3, __func__);
}

int64_t JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitCollisionObject(int64_t c) {
  // The lookup asks for the closest-convex class because m_hitCollisionObject is declared there;
  // for rays the matching member sits in the base class.
  auto* convex = ZELO_GET(ClosestConvex, ClosestConvexCallback, c);
  return convex ? phys::handleOf(convex->m_hitCollisionObject) : 0;
}

void JSZeloMorixBullet::ClosestConvexResultCallback_set_m_hitCollisionObject(int64_t c,
                                                                             int64_t o) {
  auto* convex = ZELO_GET(ClosestConvex, ClosestConvexCallback, c);
  const btCollisionObject* object;
  // Clearing the object does not undo the hit, since the convex hasHit goes by the fraction; a
  // reset has to set the fraction to 1 as well.
  if (convex && collisionObjectOrNull(o, __func__, object)) convex->m_hitCollisionObject = object;
}

int64_t JSZeloMorixBullet::AllConvexResultCallback_create(int64_t from, int64_t to) {
  auto* a = ZELO_GET(btVector3, Vector3, from);
  auto* b = ZELO_GET(btVector3, Vector3, to);
  // AllConvexResultCallback comes from the project's own header, not from Bullet, but is owned
  // through the same ConvexCallback base as the closest one.
  return a && b ? own<ConvexCallback>(new AllConvexResultCallback(*a, *b),
                                      PhysKind::AllConvexCallback)
                : 0;
}

int64_t JSZeloMorixBullet::AllConvexResultCallback_get_m_hitNormalWorld(int64_t c) {
  // The four result members of this class are answered as arrays in place, so the script reads
  // them with the same array methods as the all-hits ray results.
  return liveMember(c, PhysKind::AllConvexCallback, &AllConvexResultCallback::m_hitNormalWorld,
                    PhysKind::Vector3Array, __func__);
}

int64_t JSZeloMorixBullet::AllConvexResultCallback_get_m_hitPointWorld(int64_t c) {
  return liveMember(c, PhysKind::AllConvexCallback, &AllConvexResultCallback::m_hitPointWorld,
                    PhysKind::Vector3Array, __func__);
}

int64_t JSZeloMorixBullet::AllConvexResultCallback_get_m_hitFractions(int64_t c) {
  return liveMember(c, PhysKind::AllConvexCallback, &AllConvexResultCallback::m_hitFractions,
                    PhysKind::ScalarArray, __func__);
}

int64_t JSZeloMorixBullet::AllConvexResultCallback_get_m_collisionObjects(int64_t c) {
  return liveMember(c, PhysKind::AllConvexCallback,
                    &AllConvexResultCallback::m_collisionObjects, PhysKind::ObjectArray,
                    __func__);
}

// ---- manifold points -------------------------------------------------------------
// A contact point lives inside a manifold that the next step may free: its
// members are volatile like the point itself.

int64_t JSZeloMorixBullet::btManifoldPoint_get_m_positionWorldOnA(int64_t p) {
  auto* point = ZELO_GET(btManifoldPoint, ManifoldPoint, p);
  // addVolatile takes no owner, unlike live: there is no registered object whose lifetime could
  // vouch for the address.
  return point ? phys::registry().addVolatile(&point->m_positionWorldOnA, PhysKind::Vector3) : 0;
}

int64_t JSZeloMorixBullet::btManifoldPoint_get_m_positionWorldOnB(int64_t p) {
  auto* point = ZELO_GET(btManifoldPoint, ManifoldPoint, p);
  return point ? phys::registry().addVolatile(&point->m_positionWorldOnB, PhysKind::Vector3) : 0;
}

int64_t JSZeloMorixBullet::btManifoldPoint_get_m_normalWorldOnB(int64_t p) {
  auto* point = ZELO_GET(btManifoldPoint, ManifoldPoint, p);
  // In Bullet this normal points from body B towards body A.
  return point ? phys::registry().addVolatile(&point->m_normalWorldOnB, PhysKind::Vector3) : 0;
}

float JSZeloMorixBullet::btManifoldPoint_getDistance(int64_t p) {
  auto* point = ZELO_GET(btManifoldPoint, ManifoldPoint, p);
  // A negative distance means the two bodies overlap by that much. 0 stands for exact touch and
  // for a refused handle alike.
  return point ? point->getDistance() : 0;
}

// ---- result arrays ---------------------------------------------------------------

int32_t JSZeloMorixBullet::tBtCollisionObjectArray_size(int64_t a) {
  // The three array kinds keep their size alike; any of them is answered.
  switch (phys::registry().kindOf(a)) {
    // The kind is read first because each array is a separate template type and has to be fetched
    // as exactly that type.
    case PhysKind::ObjectArray: return ZELO_GET(ObjectArray, ObjectArray, a)->size();
    case PhysKind::Vector3Array: return ZELO_GET(Vector3Array, Vector3Array, a)->size();
    case PhysKind::ScalarArray: return ZELO_GET(ScalarArray, ScalarArray, a)->size();
    default: ZELO_GET(ObjectArray, ObjectArray, a); return 0;  // logs the refusal
  }
}

int64_t JSZeloMorixBullet::tBtCollisionObjectArray_at(int64_t a, int32_t i) {
  auto* array = ZELO_GET(ObjectArray, ObjectArray, a);
  // The array is tested first because its size is read for the index check; a bad index answers 0
  // like a bad handle.
  if (!array || !phys::indexOk(i, array->size(), __func__)) return 0;
  return phys::handleOf((*array)[i]);
}

void JSZeloMorixBullet::tBtCollisionObjectArray_clear(int64_t a) {
  auto* array = ZELO_GET(ObjectArray, ObjectArray, a);
  if (!array) return;
  // This empties one array only. Before an all-hits callback is used again its other arrays need
  // clearing too, or equal indices no longer describe the same hit.
  array->clear();
  phys::registry().touch();
}

int64_t JSZeloMorixBullet::tVector3Array_at(int64_t a, int32_t i) {
  auto* array = ZELO_GET(Vector3Array, Vector3Array, a);
  if (!array || !phys::indexOk(i, array->size(), __func__)) return 0;
  // The element moves when the array grows: the handle is volatile.
  return phys::registry().addVolatile(&(*array)[i], PhysKind::Vector3);
}

void JSZeloMorixBullet::tVector3Array_clear(int64_t a) {
  auto* array = ZELO_GET(Vector3Array, Vector3Array, a);
  if (!array) return;
  // Bullet's clear also releases the storage, so an element address handed out by tVector3Array_at
  // is no longer valid. The registry is told through touch() once the array has changed.
  array->clear();
  phys::registry().touch();
}

float JSZeloMorixBullet::tScalarArray_at(int64_t a, int32_t i) {
  auto* array = ZELO_GET(ScalarArray, ScalarArray, a);
  if (!array || !phys::indexOk(i, array->size(), __func__)) return 0;
  // The number is returned by value, so it needs no handle and stays good when the array grows or
  // is cleared. A result of 0 may be a real fraction or a refused call.
  return (*array)[i];
}

void JSZeloMorixBullet::tScalarArray_clear(int64_t a) {
  auto* array = ZELO_GET(ScalarArray, ScalarArray, a);
  if (!array) return;
  array->clear();
  phys::registry().touch();
}

} // namespace zelo
