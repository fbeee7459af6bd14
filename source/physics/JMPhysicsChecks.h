#pragma once
// What Bullet takes for granted of its callers, checked before a script's
// call reaches it: Bullet asserts these in debug builds and reads or writes
// out of bounds otherwise. Each check logs one line naming the method and
// answers false.
// Thread: script.
#include <LinearMath/btScalar.h>

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btCompoundShape;
class btDynamicsWorld;
class btGImpactShapeInterface;
class btKinematicCharacterController;
class btOverlappingPairCache;
class btStridingMeshInterface;
class btVector3;

namespace zelo::phys {

// A shape Bullet can bound and collide: present, with no empty convex hull
// in it (Bullet reads the first point of a hull).
bool shapeUsable(const btCollisionShape* shape, const char* method);
// An object that may join `world` or be tested in it: a usable shape, and
// room left in a fixed-size broadphase.
bool objectCanJoin(btCollisionWorld* world, const btCollisionObject& object, const char* method);
// A compound may take the child unless the child is the compound or holds
// it at any depth (Bullet would recurse for ever), or the tree would nest
// deeper than Bullet's recursion through it can go (JMShapeNesting).
bool childAllowed(const btCompoundShape* compound, const btCollisionShape* child,
                  const char* method);
// Every part of the mesh has a triangle (Bullet builds trees over them and
// reads the root of an empty one).
bool meshHasTriangles(const btStridingMeshInterface& mesh, const char* method);
bool boundable(const btGImpactShapeInterface& shape, const char* method);
// A character controller moves its ghost object through the ghost's
// broadphase entry, which only a member of the same world has.
bool characterInWorld(const btKinematicCharacterController& character,
                      const btCollisionWorld* world, const char* method);
// A ghost learns of its pairs ending only through its cache's ghost pair
// callback: without one, it would go on listing bodies that left the world
// and were freed. So the callback may go only while no ghost is in one of
// the cache's pairs.
bool ghostsHoldNoPairs(btOverlappingPairCache& cache, const char* method);
// Every character a step would move is in the world.
bool actionsReady(btDynamicsWorld* world, const char* method);
// Every body a constraint of the world joins is in that world (or is
// Bullet's fixed body): islands are built from the world's objects only.
bool constraintsReady(btDynamicsWorld* world, const char* method);
// A step Bullet can count the substeps of: a finite time step and, with
// substeps, a fixed step above 0 that the time due divides into fewer
// substeps than an int holds (Bullet converts the count from a float).
bool stepTimesOk(btDynamicsWorld* world, btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep,
                 const char* method);
// A broadphase and a dispatcher hold the pairs and contacts of one world:
// a second world on either would step the first one's objects.
bool partsFree(const void* broadphase, const void* dispatcher, const char* method);
// The handle counts Bullet's sweep-and-prune broadphase is built for.
bool axisSweepSizeOk(long long maxHandles, const char* method);
// World bounds it can sort boxes in: finite, each lower bound below its
// upper one (else the order of positions along an axis is not the order
// of the boxes), and far enough apart that a position scaled into 16 bits
// stays finite.
bool axisSweepBoundsOk(const btVector3& worldMin, const btVector3& worldMax, const char* method);

} // namespace zelo::phys
