// "zeloMorixBullet": shapes, triangle meshes and the collision pipeline
// (configuration, dispatcher, manifolds, broadphase, solver).
#include "JSZeloMorixBullet.h"

#include "JMPhysicsAccess.h"
#include "JMPhysicsChecks.h"

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

namespace zelo {

using phys::live;
using phys::own;

namespace {

// Turns script calls into Bullet objects that scripts hold only as 64-bit handles. A create method
// allocates the object and passes it to own under its Bullet base type and kind; later calls
// resolve the handle and do nothing, or return 0, when that fails. Bullet keeps plain pointers
// between objects, so addUse records which object points at which. Building therefore goes bottom
// up: mesh before mesh shape, configuration before dispatcher. Data inside another object goes out
// through live, and contact data, which a step can replace, through addVolatile.
template <class Shape, class... A>
int64_t makeShape(PhysKind kind, A&&... args) {
  return own<btCollisionShape>(new Shape(std::forward<A>(args)...), kind);
}

// Shared by the box and the cylinders, whose constructors take half extents: a vector (1, 2, 3)
// gives a box of 2 by 4 by 6. If the vector handle does not resolve, 0 comes back before anything
// is allocated.
template <class Shape>
int64_t makeBoxLike(int64_t halfExtents, PhysKind kind, const char* method) {
  auto* v = phys::registry().get<btVector3>(halfExtents, PhysKind::Vector3, method);
  return v ? makeShape<Shape>(kind, *v) : 0;
}

} // namespace

// ---- shapes ----------------------------------------------------------------------

#define ZELO_SHAPE(s) auto* shape = ZELO_GET(btCollisionShape, CollisionShape, s)

// The vector lives inside the shape, so the shape is handed to live with it. Writing to that
// memory directly would skip the work setLocalScaling does, such as recomputing a box's
// dimensions.
int64_t JSZeloMorixBullet::btCollisionShape_getLocalScaling(int64_t s) {
  ZELO_SHAPE(s);
  return shape ? live(&shape->getLocalScaling(), PhysKind::Vector3, shape) : 0;
}

void JSZeloMorixBullet::btCollisionShape_setLocalScaling(int64_t s, int64_t v) {
  ZELO_SHAPE(s);
  auto* scaling = ZELO_GET(btVector3, Vector3, v);
  if (shape && scaling) shape->setLocalScaling(*scaling);
}

// v is an output: Bullet overwrites the script's vector with the diagonal of the inertia tensor.
// An unscaled sphere of radius 2 and mass 5 gives 0.4 * 5 * 2 * 2 = 8 on each axis.
void JSZeloMorixBullet::btCollisionShape_calculateLocalInertia(int64_t s, float mass, int64_t v) {
  ZELO_SHAPE(s);
  auto* inertia = ZELO_GET(btVector3, Vector3, v);
  if (shape && inertia) shape->calculateLocalInertia(mass, *inertia);
}

// Passes the base kind, so one method serves boxes, capsules, mesh shapes and compounds alike.
void JSZeloMorixBullet::btCollisionShape_destroy(int64_t s) {
  phys::registry().destroy(s, PhysKind::CollisionShape, __func__);
}

#undef ZELO_SHAPE

int64_t JSZeloMorixBullet::btBoxShape_create(int64_t v) { return makeBoxLike<btBoxShape>(v, PhysKind::BoxShape, __func__); }

// height is the distance between the centres of the two end spheres, not the full length: radius
// 0.5 and height 1 make a capsule 2 units long, lying along Y.
int64_t JSZeloMorixBullet::btCapsuleShape_create(float radius, float height) {
  return makeShape<btCapsuleShape>(PhysKind::CapsuleShape, radius, height);
}

int64_t JSZeloMorixBullet::btCapsuleShapeX_create(float radius, float height) {
  return makeShape<btCapsuleShapeX>(PhysKind::CapsuleShape, radius, height);
}

int64_t JSZeloMorixBullet::btCapsuleShapeZ_create(float radius, float height) {
  return makeShape<btCapsuleShapeZ>(PhysKind::CapsuleShape, radius, height);
}

// The cylinder's axis is Y: the vector's Y is half the length and its X the radius.
int64_t JSZeloMorixBullet::btCylinderShape_create(int64_t v) {
  return makeBoxLike<btCylinderShape>(v, PhysKind::CylinderShape, __func__);
}

// Here X holds half the length and Y the radius.
int64_t JSZeloMorixBullet::btCylinderShapeX_create(int64_t v) {
  return makeBoxLike<btCylinderShapeX>(v, PhysKind::CylinderShape, __func__);
}

// Here Z holds half the length and X the radius.
int64_t JSZeloMorixBullet::btCylinderShapeZ_create(int64_t v) {
  return makeBoxLike<btCylinderShapeZ>(v, PhysKind::CylinderShape, __func__);
}

int64_t JSZeloMorixBullet::btSphereShape_create(float radius) {
  return makeShape<btSphereShape>(PhysKind::SphereShape, radius);
}

// Unlike the capsule's, this height is the full one, with the origin halfway up: height 2 puts the
// tip at Y = 1 and the base at Y = -1.
int64_t JSZeloMorixBullet::btConeShape_create(float radius, float height) {
  return makeShape<btConeShape>(PhysKind::ConeShape, radius, height);
}

int64_t JSZeloMorixBullet::btConeShapeX_create(float radius, float height) {
  return makeShape<btConeShapeX>(PhysKind::ConeShape, radius, height);
}

int64_t JSZeloMorixBullet::btConeShapeZ_create(float radius, float height) {
  return makeShape<btConeShapeZ>(PhysKind::ConeShape, radius, height);
}

// The plane holds the points whose dot product with the normal equals constant. Bullet normalizes
// the normal but keeps the constant as given, so normal (0, 2, 0) with constant 4 means y = 4, not
// y = 2.
int64_t JSZeloMorixBullet::btStaticPlaneShape_create(int64_t normal, float constant) {
  auto* n = ZELO_GET(btVector3, Vector3, normal);
  return n ? makeShape<btStaticPlaneShape>(PhysKind::StaticPlaneShape, *n, constant) : 0;
}

// A GImpact shape does not refresh its bounds by itself after creation or a scaling change, so a
// script calls this before the shape takes part in collisions.
void JSZeloMorixBullet::btGImpactShapeInterface_updateBound(int64_t s) {
  auto* shape = ZELO_GET(btGImpactShapeInterface, GImpactShape, s);
  if (shape && phys::boundable(*shape, __func__)) shape->updateBound();
}

int64_t JSZeloMorixBullet::btGImpactMeshShape_create(int64_t m) {
  auto* mesh = ZELO_GET(btStridingMeshInterface, StridingMesh, m);
  if (!mesh) return 0;
  auto* shape = new btGImpactMeshShape(mesh);
  // The shape reads its triangles from the mesh without owning it, so the mesh must outlive it.
  // The cast files the use under the same pointer type that own registers below.
  phys::registry().addUse(static_cast<btCollisionShape*>(shape), mesh);
  return own<btCollisionShape>(shape, PhysKind::GImpactMeshShape);
}

// Adds the GImpact algorithm to this dispatcher's table, which the default configuration fills
// without it. Call it for each dispatcher that will meet GImpact shapes, before stepping.
void JSZeloMorixBullet::btGImpactCollisionAlgorithm_RegisterAlgorithm(int64_t d) {
  if (auto* dispatcher = ZELO_GET(btCollisionDispatcher, CollisionDispatcher, d)) {
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher);
  }
}

#define ZELO_COMPOUND(s) auto* compound = ZELO_GET(btCompoundShape, CompoundShape, s)

int64_t JSZeloMorixBullet::btCompoundShape_create() {
  return makeShape<btCompoundShape>(PhysKind::CompoundShape);
}

void JSZeloMorixBullet::btCompoundShape_addChildShape(int64_t s, int64_t t, int64_t child) {
  ZELO_COMPOUND(s);
  auto* transform = ZELO_GET(btTransform, Transform, t);
  auto* shape = ZELO_GET(btCollisionShape, CollisionShape, child);
  if (!compound || !transform || !shape) return;
  // The check comes before addUse, so a refused child is neither recorded nor added.
  if (!phys::childAllowed(compound, shape, __func__)) return;
  phys::registry().addUse(compound, shape);
  // The transform is copied into the compound but the child is kept by pointer, which is why only
  // the child gets a use.
  compound->addChildShape(*transform, shape);
}

void JSZeloMorixBullet::btCompoundShape_removeChildShapeByIndex(int64_t s, int32_t index) {
  ZELO_COMPOUND(s);
  if (!compound || !phys::indexOk(index, compound->getNumChildShapes(), __func__)) return;
  // The child must be read before the removal, because Bullet moves the last child into the freed
  // slot. Removing index 0 from [A, B, C] leaves [C, B], so indices a script has stored may then
  // name other children.
  phys::registry().removeUse(compound, compound->getChildShape(index));
  compound->removeChildShapeByIndex(index);
}

int64_t JSZeloMorixBullet::btCompoundShape_getChildShape(int64_t s, int32_t index) {
  ZELO_COMPOUND(s);
  if (!compound || !phys::indexOk(index, compound->getNumChildShapes(), __func__)) return 0;
  return phys::handleOf(compound->getChildShape(index));
}

// With recalculate false the compound's bounds stay as they were. When many children move, pass
// true on the last one only, since the recalculation covers all children.
void JSZeloMorixBullet::btCompoundShape_updateChildTransform(int64_t s, int32_t index, int64_t t,
                                                            bool recalculate) {
  ZELO_COMPOUND(s);
  auto* transform = ZELO_GET(btTransform, Transform, t);
  if (!compound || !transform) return;
  if (!phys::indexOk(index, compound->getNumChildShapes(), __func__)) return;
  compound->updateChildTransform(index, *transform, recalculate);
}

#undef ZELO_COMPOUND

void JSZeloMorixBullet::btStridingMeshInterface_destroy(int64_t m) {
  phys::registry().destroy(m, PhysKind::StridingMesh, __func__);
}

int64_t JSZeloMorixBullet::btTriangleMesh_create() {
  return own<btStridingMeshInterface>(new btTriangleMesh(), PhysKind::TriangleMesh);
}

// removeDuplicates makes Bullet search the stored vertices for matches: two triangles sharing an
// edge then need 4 vertices instead of 6, but the search slows as the mesh grows.
void JSZeloMorixBullet::btTriangleMesh_addTriangle(int64_t m, int64_t a, int64_t b, int64_t c,
                                                  bool removeDuplicates) {
  auto* mesh = ZELO_GET(btTriangleMesh, TriangleMesh, m);
  auto* v0 = ZELO_GET(btVector3, Vector3, a);
  auto* v1 = ZELO_GET(btVector3, Vector3, b);
  auto* v2 = ZELO_GET(btVector3, Vector3, c);
  if (mesh && v0 && v1 && v2) mesh->addTriangle(*v0, *v1, *v2, removeDuplicates);
}

// ---- collision pipeline ----------------------------------------------------------

int64_t JSZeloMorixBullet::btDefaultCollisionConfiguration_create() {
  return own<btCollisionConfiguration>(new btDefaultCollisionConfiguration(),
                                       PhysKind::DefaultCollisionConfiguration);
}

void JSZeloMorixBullet::btDefaultCollisionConfiguration_destroy(int64_t c) {
  phys::registry().destroy(c, PhysKind::CollisionConfiguration, __func__);
}

int64_t JSZeloMorixBullet::btCollisionDispatcher_create(int64_t c) {
  auto* configuration = ZELO_GET(btCollisionConfiguration, CollisionConfiguration, c);
  if (!configuration) return 0;
  auto* dispatcher = new btCollisionDispatcher(configuration);
  // The dispatcher takes algorithm and manifold memory from the configuration's pools, so the
  // configuration must outlive it.
  phys::registry().addUse(static_cast<btDispatcher*>(dispatcher), configuration);
  return own<btDispatcher>(dispatcher, PhysKind::CollisionDispatcher);
}

void JSZeloMorixBullet::btCollisionDispatcher_destroy(int64_t d) {
  phys::registry().destroy(d, PhysKind::Dispatcher, __func__);
}

// The count can change with each step, so read it afresh before looping over indices.
int32_t JSZeloMorixBullet::btDispatcher_getNumManifolds(int64_t d) {
  auto* dispatcher = ZELO_GET(btDispatcher, Dispatcher, d);
  return dispatcher ? dispatcher->getNumManifolds() : 0;
}

int64_t JSZeloMorixBullet::btDispatcher_getManifoldByIndexInternal(int64_t d, int32_t index) {
  auto* dispatcher = ZELO_GET(btDispatcher, Dispatcher, d);
  if (!dispatcher || !phys::indexOk(index, dispatcher->getNumManifolds(), __func__)) return 0;
  // The next step may free the manifold: the handle is volatile.
  return phys::registry().addVolatile(dispatcher->getManifoldByIndexInternal(index),
                                      PhysKind::PersistentManifold);
}

int64_t JSZeloMorixBullet::btPersistentManifold_getBody0(int64_t m) {
  auto* manifold = ZELO_GET(btPersistentManifold, PersistentManifold, m);
  return manifold ? phys::handleOf(manifold->getBody0()) : 0;
}

int64_t JSZeloMorixBullet::btPersistentManifold_getBody1(int64_t m) {
  auto* manifold = ZELO_GET(btPersistentManifold, PersistentManifold, m);
  return manifold ? phys::handleOf(manifold->getBody1()) : 0;
}

// Zero is a normal answer: bounding boxes can overlap while the shapes do not touch.
int32_t JSZeloMorixBullet::btPersistentManifold_getNumContacts(int64_t m) {
  auto* manifold = ZELO_GET(btPersistentManifold, PersistentManifold, m);
  return manifold ? manifold->getNumContacts() : 0;
}

int64_t JSZeloMorixBullet::btPersistentManifold_getContactPoint(int64_t m, int32_t index) {
  auto* manifold = ZELO_GET(btPersistentManifold, PersistentManifold, m);
  if (!manifold || !phys::indexOk(index, manifold->getNumContacts(), __func__)) return 0;
  // The point sits in one of the manifold's own slots, which Bullet reuses as contacts change.
  return phys::registry().addVolatile(&manifold->getContactPoint(index), PhysKind::ManifoldPoint);
}

int64_t JSZeloMorixBullet::btDbvtBroadphase_create() {
  return own<btBroadphaseInterface>(new btDbvtBroadphase(), PhysKind::DbvtBroadphase);
}

// The broadphase owns the cache, so it goes through live rather than own.
int64_t JSZeloMorixBullet::btDbvtBroadphase_getOverlappingPairCache(int64_t b) {
  auto* broadphase = ZELO_GET(btBroadphaseInterface, Broadphase, b);
  return broadphase ? live(broadphase->getOverlappingPairCache(), PhysKind::OverlappingPairCache,
                           broadphase)
                    : 0;
}

void JSZeloMorixBullet::btDbvtBroadphase_destroy(int64_t b) {
  phys::registry().destroy(b, PhysKind::Broadphase, __func__);
}

// Ghost objects learn of their overlapping pairs through this callback, so it has to be set before
// ghosts enter the world.
void JSZeloMorixBullet::btOverlappingPairCache_setInternalGhostPairCallback(int64_t c,
                                                                           int64_t callback) {
  auto* cache = ZELO_GET(btOverlappingPairCache, OverlappingPairCache, c);
  btOverlappingPairCallback* ghostCallback;
  if (!cache || !phys::optional(callback, PhysKind::GhostPairCallback, __func__, ghostCallback)) {
    return;
  }
  auto& reg = phys::registry();
  // dropUses needs no old pointer, and it fits here because the callback is the only use this code
  // records for a cache.
  reg.dropUses(cache);  // the callback set before, if any
  reg.addUse(cache, ghostCallback);
  cache->setInternalGhostPairCallback(ghostCallback);
}

int64_t JSZeloMorixBullet::btSequentialImpulseConstraintSolver_create() {
  return own<btConstraintSolver>(new btSequentialImpulseConstraintSolver(), PhysKind::SequentialImpulseSolver);
}

} // namespace zelo
