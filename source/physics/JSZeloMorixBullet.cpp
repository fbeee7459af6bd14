// "zeloMorixBullet": the instance, the method table, math values and
// motion states. The other method groups are in the JSZeloMorixBullet*.cpp
// files beside this one: Objects (collision objects, rigid bodies),
// Queries (ray and convex callbacks, manifolds, result arrays), Shapes
// (shapes, meshes, collision pipeline), Worlds (worlds, characters,
// constraints).
#include "JSZeloMorixBullet.h"

#include "JMPhysicsAccess.h"
#include "JSCClass.h"
#include "ZeloMotionState.h"

#include <LinearMath/btTransform.h>

#include <atomic>

namespace zelo {

using phys::own;
using phys::live;

namespace {

std::atomic<JSZeloMorixBullet*> g_instance{nullptr};

} // namespace

JSZeloMorixBullet::JSZeloMorixBullet() { g_instance = this; }

JSZeloMorixBullet::~JSZeloMorixBullet() {
  JSZeloMorixBullet* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

JSZeloMorixBullet* JSZeloMorixBullet::getInstance() {
  JSZeloMorixBullet* instance = g_instance.load();
  return instance ? instance : new JSZeloMorixBullet();
}

void JSZeloMorixBullet::deleteLeftOver() { delete g_instance.load(); }

void JSZeloMorixBullet::defineJSObject(JSZeloMorixBullet* instance) {
  auto& c = JSCClass<JSZeloMorixBullet>::getInstance();
  c.addMethod("btVector3_create", &JSZeloMorixBullet::btVector3_create);
  c.addMethod("btVector3_setValue", &JSZeloMorixBullet::btVector3_setValue);
  c.addMethod("btVector3_x", &JSZeloMorixBullet::btVector3_x);
  c.addMethod("btVector3_y", &JSZeloMorixBullet::btVector3_y);
  c.addMethod("btVector3_z", &JSZeloMorixBullet::btVector3_z);
  c.addMethod("btQuaternion_create", &JSZeloMorixBullet::btQuaternion_create);
  c.addMethod("btQuaternion_setValue", &JSZeloMorixBullet::btQuaternion_setValue);
  c.addMethod("btQuaternion_x", &JSZeloMorixBullet::btQuaternion_x);
  c.addMethod("btQuaternion_y", &JSZeloMorixBullet::btQuaternion_y);
  c.addMethod("btQuaternion_z", &JSZeloMorixBullet::btQuaternion_z);
  c.addMethod("btQuaternion_w", &JSZeloMorixBullet::btQuaternion_w);
  c.addMethod("btTransform_create", &JSZeloMorixBullet::btTransform_create);
  c.addMethod("btTransform_setOrigin", &JSZeloMorixBullet::btTransform_setOrigin);
  c.addMethod("btTransform_setRotation", &JSZeloMorixBullet::btTransform_setRotation);
  c.addMethod("btTransform_getOrigin", &JSZeloMorixBullet::btTransform_getOrigin);
  c.addMethod("btTransform_getRotation", &JSZeloMorixBullet::btTransform_getRotation);
  c.addMethod("btTransform_setIdentity", &JSZeloMorixBullet::btTransform_setIdentity);
  c.addMethod("btTransform_equal", &JSZeloMorixBullet::btTransform_equal);
  c.addMethod("btMotionState_destroy", &JSZeloMorixBullet::btMotionState_destroy);
  c.addMethod("zeloMotionState_create", &JSZeloMorixBullet::zeloMotionState_create);
  c.addMethod("zeloMotionState_set_rigidBodyID", &JSZeloMorixBullet::zeloMotionState_set_rigidBodyID);
  c.addMethod("btCollisionObject_create", &JSZeloMorixBullet::btCollisionObject_create);
  c.addMethod("btCollisionObject_setContactProcessingThreshold", &JSZeloMorixBullet::btCollisionObject_setContactProcessingThreshold);
  c.addMethod("btCollisionObject_setActivationState", &JSZeloMorixBullet::btCollisionObject_setActivationState);
  c.addMethod("btCollisionObject_forceActivationState", &JSZeloMorixBullet::btCollisionObject_forceActivationState);
  c.addMethod("btCollisionObject_activate", &JSZeloMorixBullet::btCollisionObject_activate);
  c.addMethod("btCollisionObject_isActive", &JSZeloMorixBullet::btCollisionObject_isActive);
  c.addMethod("btCollisionObject_setRestitution", &JSZeloMorixBullet::btCollisionObject_setRestitution);
  c.addMethod("btCollisionObject_setFriction", &JSZeloMorixBullet::btCollisionObject_setFriction);
  c.addMethod("btCollisionObject_setRollingFriction", &JSZeloMorixBullet::btCollisionObject_setRollingFriction);
  c.addMethod("btCollisionObject_getCollisionFlags", &JSZeloMorixBullet::btCollisionObject_getCollisionFlags);
  c.addMethod("btCollisionObject_setCollisionFlags", &JSZeloMorixBullet::btCollisionObject_setCollisionFlags);
  c.addMethod("btCollisionObject_getWorldTransform", &JSZeloMorixBullet::btCollisionObject_getWorldTransform);
  c.addMethod("btCollisionObject_setCollisionShape", &JSZeloMorixBullet::btCollisionObject_setCollisionShape);
  c.addMethod("btCollisionObject_getCcdMotionThreshold", &JSZeloMorixBullet::btCollisionObject_getCcdMotionThreshold);
  c.addMethod("btCollisionObject_setCcdMotionThreshold", &JSZeloMorixBullet::btCollisionObject_setCcdMotionThreshold);
  c.addMethod("btCollisionObject_getCcdSweptSphereRadius", &JSZeloMorixBullet::btCollisionObject_getCcdSweptSphereRadius);
  c.addMethod("btCollisionObject_setCcdSweptSphereRadius", &JSZeloMorixBullet::btCollisionObject_setCcdSweptSphereRadius);
  c.addMethod("btCollisionObject_getUserIndex", &JSZeloMorixBullet::btCollisionObject_getUserIndex);
  c.addMethod("btCollisionObject_setUserIndex", &JSZeloMorixBullet::btCollisionObject_setUserIndex);
  c.addMethod("btCollisionObject_getActivationState", &JSZeloMorixBullet::btCollisionObject_getActivationState);
  c.addMethod("btCollisionObject_setInterpolationAngularVelocity", &JSZeloMorixBullet::btCollisionObject_setInterpolationAngularVelocity);
  c.addMethod("btCollisionObject_setInterpolationLinearVelocity", &JSZeloMorixBullet::btCollisionObject_setInterpolationLinearVelocity);
  c.addMethod("btCollisionObject_destroy", &JSZeloMorixBullet::btCollisionObject_destroy);
  c.addMethod("btCollisionObject_setInterpolationWorldTransform", &JSZeloMorixBullet::btCollisionObject_setInterpolationWorldTransform);
  c.addMethod("btCollisionObject_setWorldTransform", &JSZeloMorixBullet::btCollisionObject_setWorldTransform);
  c.addMethod("RayResultCallback_set_m_flags", &JSZeloMorixBullet::RayResultCallback_set_m_flags);
  c.addMethod("RayResultCallback_hasHit", &JSZeloMorixBullet::RayResultCallback_hasHit);
  c.addMethod("RayResultCallback_set_m_collisionFilterGroup", &JSZeloMorixBullet::RayResultCallback_set_m_collisionFilterGroup);
  c.addMethod("RayResultCallback_set_m_collisionFilterMask", &JSZeloMorixBullet::RayResultCallback_set_m_collisionFilterMask);
  c.addMethod("RayResultCallback_get_m_closestHitFraction", &JSZeloMorixBullet::RayResultCallback_get_m_closestHitFraction);
  c.addMethod("RayResultCallback_set_m_closestHitFraction", &JSZeloMorixBullet::RayResultCallback_set_m_closestHitFraction);
  c.addMethod("RayResultCallback_get_m_collisionObject", &JSZeloMorixBullet::RayResultCallback_get_m_collisionObject);
  c.addMethod("RayResultCallback_set_m_collisionObject", &JSZeloMorixBullet::RayResultCallback_set_m_collisionObject);
  c.addMethod("ClosestRayResultCallback_create", &JSZeloMorixBullet::ClosestRayResultCallback_create);
  c.addMethod("ClosestRayResultCallback_get_m_rayFromWorld", &JSZeloMorixBullet::ClosestRayResultCallback_get_m_rayFromWorld);
  c.addMethod("ClosestRayResultCallback_set_m_rayFromWorld", &JSZeloMorixBullet::ClosestRayResultCallback_set_m_rayFromWorld);
  c.addMethod("ClosestRayResultCallback_get_m_rayToWorld", &JSZeloMorixBullet::ClosestRayResultCallback_get_m_rayToWorld);
  c.addMethod("ClosestRayResultCallback_set_m_rayToWorld", &JSZeloMorixBullet::ClosestRayResultCallback_set_m_rayToWorld);
  c.addMethod("ClosestRayResultCallback_get_m_hitNormalWorld", &JSZeloMorixBullet::ClosestRayResultCallback_get_m_hitNormalWorld);
  c.addMethod("ClosestRayResultCallback_get_m_hitPointWorld", &JSZeloMorixBullet::ClosestRayResultCallback_get_m_hitPointWorld);
  c.addMethod("AllHitsRayResultCallback_create", &JSZeloMorixBullet::AllHitsRayResultCallback_create);
  c.addMethod("AllHitsRayResultCallback_get_m_rayFromWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_rayFromWorld);
  c.addMethod("AllHitsRayResultCallback_set_m_rayFromWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_set_m_rayFromWorld);
  c.addMethod("AllHitsRayResultCallback_get_m_rayToWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_rayToWorld);
  c.addMethod("AllHitsRayResultCallback_set_m_rayToWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_set_m_rayToWorld);
  c.addMethod("AllHitsRayResultCallback_get_m_hitPointWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitPointWorld);
  c.addMethod("AllHitsRayResultCallback_get_m_hitNormalWorld", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitNormalWorld);
  c.addMethod("AllHitsRayResultCallback_get_m_collisionObjects", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_collisionObjects);
  c.addMethod("AllHitsRayResultCallback_get_m_hitFractions", &JSZeloMorixBullet::AllHitsRayResultCallback_get_m_hitFractions);
  c.addMethod("ConvexResultCallback_hasHit", &JSZeloMorixBullet::ConvexResultCallback_hasHit);
  c.addMethod("ConvexResultCallback_set_m_collisionFilterGroup", &JSZeloMorixBullet::ConvexResultCallback_set_m_collisionFilterGroup);
  c.addMethod("ConvexResultCallback_set_m_collisionFilterMask", &JSZeloMorixBullet::ConvexResultCallback_set_m_collisionFilterMask);
  c.addMethod("ConvexResultCallback_get_m_closestHitFraction", &JSZeloMorixBullet::ConvexResultCallback_get_m_closestHitFraction);
  c.addMethod("ConvexResultCallback_set_m_closestHitFraction", &JSZeloMorixBullet::ConvexResultCallback_set_m_closestHitFraction);
  c.addMethod("ClosestConvexResultCallback_create", &JSZeloMorixBullet::ClosestConvexResultCallback_create);
  c.addMethod("ClosestConvexResultCallback_get_m_hitNormalWorld", &JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitNormalWorld);
  c.addMethod("ClosestConvexResultCallback_get_m_hitPointWorld", &JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitPointWorld);
  c.addMethod("ClosestConvexResultCallback_get_m_hitCollisionObject", &JSZeloMorixBullet::ClosestConvexResultCallback_get_m_hitCollisionObject);
  c.addMethod("ClosestConvexResultCallback_set_m_hitCollisionObject", &JSZeloMorixBullet::ClosestConvexResultCallback_set_m_hitCollisionObject);
  c.addMethod("AllConvexResultCallback_create", &JSZeloMorixBullet::AllConvexResultCallback_create);
  c.addMethod("AllConvexResultCallback_get_m_hitNormalWorld", &JSZeloMorixBullet::AllConvexResultCallback_get_m_hitNormalWorld);
  c.addMethod("AllConvexResultCallback_get_m_hitPointWorld", &JSZeloMorixBullet::AllConvexResultCallback_get_m_hitPointWorld);
  c.addMethod("AllConvexResultCallback_get_m_hitFractions", &JSZeloMorixBullet::AllConvexResultCallback_get_m_hitFractions);
  c.addMethod("AllConvexResultCallback_get_m_collisionObjects", &JSZeloMorixBullet::AllConvexResultCallback_get_m_collisionObjects);
  c.addMethod("btManifoldPoint_get_m_positionWorldOnA", &JSZeloMorixBullet::btManifoldPoint_get_m_positionWorldOnA);
  c.addMethod("btManifoldPoint_get_m_positionWorldOnB", &JSZeloMorixBullet::btManifoldPoint_get_m_positionWorldOnB);
  c.addMethod("btManifoldPoint_get_m_normalWorldOnB", &JSZeloMorixBullet::btManifoldPoint_get_m_normalWorldOnB);
  c.addMethod("btManifoldPoint_getDistance", &JSZeloMorixBullet::btManifoldPoint_getDistance);
  c.addMethod("tBtCollisionObjectArray_size", &JSZeloMorixBullet::tBtCollisionObjectArray_size);
  c.addMethod("tBtCollisionObjectArray_at", &JSZeloMorixBullet::tBtCollisionObjectArray_at);
  c.addMethod("tBtCollisionObjectArray_clear", &JSZeloMorixBullet::tBtCollisionObjectArray_clear);
  c.addMethod("tVector3Array_at", &JSZeloMorixBullet::tVector3Array_at);
  c.addMethod("tVector3Array_clear", &JSZeloMorixBullet::tVector3Array_clear);
  c.addMethod("tScalarArray_at", &JSZeloMorixBullet::tScalarArray_at);
  c.addMethod("tScalarArray_clear", &JSZeloMorixBullet::tScalarArray_clear);
  c.addMethod("btCollisionShape_getLocalScaling", &JSZeloMorixBullet::btCollisionShape_getLocalScaling);
  c.addMethod("btCollisionShape_setLocalScaling", &JSZeloMorixBullet::btCollisionShape_setLocalScaling);
  c.addMethod("btCollisionShape_calculateLocalInertia", &JSZeloMorixBullet::btCollisionShape_calculateLocalInertia);
  c.addMethod("btCollisionShape_destroy", &JSZeloMorixBullet::btCollisionShape_destroy);
  c.addMethod("btBoxShape_create", &JSZeloMorixBullet::btBoxShape_create);
  c.addMethod("btCapsuleShape_create", &JSZeloMorixBullet::btCapsuleShape_create);
  c.addMethod("btCapsuleShapeX_create", &JSZeloMorixBullet::btCapsuleShapeX_create);
  c.addMethod("btCapsuleShapeZ_create", &JSZeloMorixBullet::btCapsuleShapeZ_create);
  c.addMethod("btCylinderShape_create", &JSZeloMorixBullet::btCylinderShape_create);
  c.addMethod("btCylinderShapeX_create", &JSZeloMorixBullet::btCylinderShapeX_create);
  c.addMethod("btCylinderShapeZ_create", &JSZeloMorixBullet::btCylinderShapeZ_create);
  c.addMethod("btSphereShape_create", &JSZeloMorixBullet::btSphereShape_create);
  c.addMethod("btConeShape_create", &JSZeloMorixBullet::btConeShape_create);
  c.addMethod("btConeShapeX_create", &JSZeloMorixBullet::btConeShapeX_create);
  c.addMethod("btConeShapeZ_create", &JSZeloMorixBullet::btConeShapeZ_create);
  c.addMethod("btStaticPlaneShape_create", &JSZeloMorixBullet::btStaticPlaneShape_create);
  c.addMethod("btGImpactShapeInterface_updateBound", &JSZeloMorixBullet::btGImpactShapeInterface_updateBound);
  c.addMethod("btGImpactMeshShape_create", &JSZeloMorixBullet::btGImpactMeshShape_create);
  c.addMethod("btGImpactCollisionAlgorithm_RegisterAlgorithm", &JSZeloMorixBullet::btGImpactCollisionAlgorithm_RegisterAlgorithm);
  c.addMethod("btCompoundShape_create", &JSZeloMorixBullet::btCompoundShape_create);
  c.addMethod("btCompoundShape_addChildShape", &JSZeloMorixBullet::btCompoundShape_addChildShape);
  c.addMethod("btCompoundShape_removeChildShapeByIndex", &JSZeloMorixBullet::btCompoundShape_removeChildShapeByIndex);
  c.addMethod("btCompoundShape_getChildShape", &JSZeloMorixBullet::btCompoundShape_getChildShape);
  c.addMethod("btCompoundShape_updateChildTransform", &JSZeloMorixBullet::btCompoundShape_updateChildTransform);
  c.addMethod("btStridingMeshInterface_destroy", &JSZeloMorixBullet::btStridingMeshInterface_destroy);
  c.addMethod("btTriangleMesh_create", &JSZeloMorixBullet::btTriangleMesh_create);
  c.addMethod("btTriangleMesh_addTriangle", &JSZeloMorixBullet::btTriangleMesh_addTriangle);
  c.addMethod("btDefaultCollisionConfiguration_create", &JSZeloMorixBullet::btDefaultCollisionConfiguration_create);
  c.addMethod("btDefaultCollisionConfiguration_destroy", &JSZeloMorixBullet::btDefaultCollisionConfiguration_destroy);
  c.addMethod("btCollisionDispatcher_create", &JSZeloMorixBullet::btCollisionDispatcher_create);
  c.addMethod("btCollisionDispatcher_destroy", &JSZeloMorixBullet::btCollisionDispatcher_destroy);
  c.addMethod("btDispatcher_getNumManifolds", &JSZeloMorixBullet::btDispatcher_getNumManifolds);
  c.addMethod("btDispatcher_getManifoldByIndexInternal", &JSZeloMorixBullet::btDispatcher_getManifoldByIndexInternal);
  c.addMethod("btPersistentManifold_getBody0", &JSZeloMorixBullet::btPersistentManifold_getBody0);
  c.addMethod("btPersistentManifold_getBody1", &JSZeloMorixBullet::btPersistentManifold_getBody1);
  c.addMethod("btPersistentManifold_getNumContacts", &JSZeloMorixBullet::btPersistentManifold_getNumContacts);
  c.addMethod("btPersistentManifold_getContactPoint", &JSZeloMorixBullet::btPersistentManifold_getContactPoint);
  c.addMethod("btDbvtBroadphase_create", &JSZeloMorixBullet::btDbvtBroadphase_create);
  c.addMethod("btDbvtBroadphase_getOverlappingPairCache", &JSZeloMorixBullet::btDbvtBroadphase_getOverlappingPairCache);
  c.addMethod("btDbvtBroadphase_destroy", &JSZeloMorixBullet::btDbvtBroadphase_destroy);
  c.addMethod("btOverlappingPairCache_setInternalGhostPairCallback", &JSZeloMorixBullet::btOverlappingPairCache_setInternalGhostPairCallback);
  c.addMethod("btSequentialImpulseConstraintSolver_create", &JSZeloMorixBullet::btSequentialImpulseConstraintSolver_create);
  c.addMethod("btRigidBodyConstructionInfo_create", &JSZeloMorixBullet::btRigidBodyConstructionInfo_create);
  c.addMethod("btRigidBodyConstructionInfo_destroy", &JSZeloMorixBullet::btRigidBodyConstructionInfo_destroy);
  c.addMethod("btRigidBody_create", &JSZeloMorixBullet::btRigidBody_create);
  c.addMethod("btRigidBody_setCenterOfMassTransform", &JSZeloMorixBullet::btRigidBody_setCenterOfMassTransform);
  c.addMethod("btRigidBody_setSleepingThresholds", &JSZeloMorixBullet::btRigidBody_setSleepingThresholds);
  c.addMethod("btRigidBody_getLinearSleepingThreshold", &JSZeloMorixBullet::btRigidBody_getLinearSleepingThreshold);
  c.addMethod("btRigidBody_getAngularSleepingThreshold", &JSZeloMorixBullet::btRigidBody_getAngularSleepingThreshold);
  c.addMethod("btRigidBody_setDamping", &JSZeloMorixBullet::btRigidBody_setDamping);
  c.addMethod("btRigidBody_setMassProps", &JSZeloMorixBullet::btRigidBody_setMassProps);
  c.addMethod("btRigidBody_setLinearFactor", &JSZeloMorixBullet::btRigidBody_setLinearFactor);
  c.addMethod("btRigidBody_applyTorque", &JSZeloMorixBullet::btRigidBody_applyTorque);
  c.addMethod("btRigidBody_applyForce", &JSZeloMorixBullet::btRigidBody_applyForce);
  c.addMethod("btRigidBody_applyCentralForce", &JSZeloMorixBullet::btRigidBody_applyCentralForce);
  c.addMethod("btRigidBody_applyTorqueImpulse", &JSZeloMorixBullet::btRigidBody_applyTorqueImpulse);
  c.addMethod("btRigidBody_applyImpulse", &JSZeloMorixBullet::btRigidBody_applyImpulse);
  c.addMethod("btRigidBody_applyCentralImpulse", &JSZeloMorixBullet::btRigidBody_applyCentralImpulse);
  c.addMethod("btRigidBody_updateInertiaTensor", &JSZeloMorixBullet::btRigidBody_updateInertiaTensor);
  c.addMethod("btRigidBody_getLinearVelocity", &JSZeloMorixBullet::btRigidBody_getLinearVelocity);
  c.addMethod("btRigidBody_getAngularVelocity", &JSZeloMorixBullet::btRigidBody_getAngularVelocity);
  c.addMethod("btRigidBody_setLinearVelocity", &JSZeloMorixBullet::btRigidBody_setLinearVelocity);
  c.addMethod("btRigidBody_setAngularVelocity", &JSZeloMorixBullet::btRigidBody_setAngularVelocity);
  c.addMethod("btRigidBody_setAngularFactor", &JSZeloMorixBullet::btRigidBody_setAngularFactor);
  c.addMethod("btRigidBody_getGravity", &JSZeloMorixBullet::btRigidBody_getGravity);
  c.addMethod("btRigidBody_setGravity", &JSZeloMorixBullet::btRigidBody_setGravity);
  c.addMethod("btRigidBody_getTotalForce", &JSZeloMorixBullet::btRigidBody_getTotalForce);
  c.addMethod("btRigidBody_getTotalTorque", &JSZeloMorixBullet::btRigidBody_getTotalTorque);
  c.addMethod("btRigidBody_getFlags", &JSZeloMorixBullet::btRigidBody_getFlags);
  c.addMethod("btRigidBody_setFlags", &JSZeloMorixBullet::btRigidBody_setFlags);
  c.addMethod("btRigidBody_clearForces", &JSZeloMorixBullet::btRigidBody_clearForces);
  c.addMethod("btCollisionWorld_get_m_useContinuous", &JSZeloMorixBullet::btCollisionWorld_get_m_useContinuous);
  c.addMethod("btCollisionWorld_set_m_useContinuous", &JSZeloMorixBullet::btCollisionWorld_set_m_useContinuous);
  c.addMethod("btCollisionWorld_rayTest", &JSZeloMorixBullet::btCollisionWorld_rayTest);
  c.addMethod("btCollisionWorld_getDispatchInfo", &JSZeloMorixBullet::btCollisionWorld_getDispatchInfo);
  c.addMethod("btCollisionWorld_addCollisionObject", &JSZeloMorixBullet::btCollisionWorld_addCollisionObject);
  c.addMethod("btCollisionWorld_removeCollisionObject", &JSZeloMorixBullet::btCollisionWorld_removeCollisionObject);
  c.addMethod("btCollisionWorld_convexSweepTest", &JSZeloMorixBullet::btCollisionWorld_convexSweepTest);
  c.addMethod("btCollisionWorld_destroy", &JSZeloMorixBullet::btCollisionWorld_destroy);
  c.addMethod("btCollisionWorld_addConstraint", &JSZeloMorixBullet::btCollisionWorld_addConstraint);
  c.addMethod("btCollisionWorld_removeConstraint", &JSZeloMorixBullet::btCollisionWorld_removeConstraint);
  c.addMethod("btDynamicsWorld_addAction", &JSZeloMorixBullet::btDynamicsWorld_addAction);
  c.addMethod("btDynamicsWorld_removeAction", &JSZeloMorixBullet::btDynamicsWorld_removeAction);
  c.addMethod("btDynamicsWorld_getSolverInfo", &JSZeloMorixBullet::btDynamicsWorld_getSolverInfo);
  c.addMethod("btDiscreteDynamicsWorld_create", &JSZeloMorixBullet::btDiscreteDynamicsWorld_create);
  c.addMethod("btDiscreteDynamicsWorld_setGravity", &JSZeloMorixBullet::btDiscreteDynamicsWorld_setGravity);
  c.addMethod("btDiscreteDynamicsWorld_getGravity", &JSZeloMorixBullet::btDiscreteDynamicsWorld_getGravity);
  c.addMethod("btDiscreteDynamicsWorld_addRigidBody", &JSZeloMorixBullet::btDiscreteDynamicsWorld_addRigidBody);
  c.addMethod("btDiscreteDynamicsWorld_removeRigidBody", &JSZeloMorixBullet::btDiscreteDynamicsWorld_removeRigidBody);
  c.addMethod("btDiscreteDynamicsWorld_stepSimulation", &JSZeloMorixBullet::btDiscreteDynamicsWorld_stepSimulation);
  c.addMethod("btDiscreteDynamicsWorld_clearForces", &JSZeloMorixBullet::btDiscreteDynamicsWorld_clearForces);
  c.addMethod("btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution", &JSZeloMorixBullet::btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution);
  c.addMethod("btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution", &JSZeloMorixBullet::btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution);
  c.addMethod("btKinematicCharacterController_create", &JSZeloMorixBullet::btKinematicCharacterController_create);
  c.addMethod("btKinematicCharacterController_setWalkDirection", &JSZeloMorixBullet::btKinematicCharacterController_setWalkDirection);
  c.addMethod("btKinematicCharacterController_setFallSpeed", &JSZeloMorixBullet::btKinematicCharacterController_setFallSpeed);
  c.addMethod("btKinematicCharacterController_setJumpSpeed", &JSZeloMorixBullet::btKinematicCharacterController_setJumpSpeed);
  c.addMethod("btKinematicCharacterController_setMaxSlope", &JSZeloMorixBullet::btKinematicCharacterController_setMaxSlope);
  c.addMethod("btKinematicCharacterController_onGround", &JSZeloMorixBullet::btKinematicCharacterController_onGround);
  c.addMethod("btKinematicCharacterController_jump", &JSZeloMorixBullet::btKinematicCharacterController_jump);
  c.addMethod("btKinematicCharacterController_setGravity", &JSZeloMorixBullet::btKinematicCharacterController_setGravity);
  c.addMethod("btKinematicCharacterController_destroy", &JSZeloMorixBullet::btKinematicCharacterController_destroy);
  c.addMethod("btKinematicCharacterController_setUp", &JSZeloMorixBullet::btKinematicCharacterController_setUp);
  c.addMethod("btKinematicCharacterController_setStepHeight", &JSZeloMorixBullet::btKinematicCharacterController_setStepHeight);
  c.addMethod("btPairCachingGhostObject_create", &JSZeloMorixBullet::btPairCachingGhostObject_create);
  c.addMethod("btGhostPairCallback_create", &JSZeloMorixBullet::btGhostPairCallback_create);
  c.addMethod("btTypedConstraint_setEnabled", &JSZeloMorixBullet::btTypedConstraint_setEnabled);
  c.addMethod("btTypedConstraint_setJointFeedback", &JSZeloMorixBullet::btTypedConstraint_setJointFeedback);
  c.addMethod("btTypedConstraint_getJointFeedback", &JSZeloMorixBullet::btTypedConstraint_getJointFeedback);
  c.addMethod("btTypedConstraint_enableFeedback", &JSZeloMorixBullet::btTypedConstraint_enableFeedback);
  c.addMethod("btTypedConstraint_setParam", &JSZeloMorixBullet::btTypedConstraint_setParam);
  c.addMethod("btTypedConstraint_setOverrideNumSolverIterations", &JSZeloMorixBullet::btTypedConstraint_setOverrideNumSolverIterations);
  c.addMethod("btTypedConstraint_destroy", &JSZeloMorixBullet::btTypedConstraint_destroy);
  c.addMethod("btJointFeedback_create", &JSZeloMorixBullet::btJointFeedback_create);
  c.addMethod("btJointFeedback_destroy", &JSZeloMorixBullet::btJointFeedback_destroy);
  c.addMethod("btJointFeedback_getAppliedForceBodyA", &JSZeloMorixBullet::btJointFeedback_getAppliedForceBodyA);
  c.addMethod("btJointFeedback_getAppliedForceBodyB", &JSZeloMorixBullet::btJointFeedback_getAppliedForceBodyB);
  c.addMethod("btJointFeedback_getAppliedTorqueBodyA", &JSZeloMorixBullet::btJointFeedback_getAppliedTorqueBodyA);
  c.addMethod("btJointFeedback_getAppliedTorqueBodyB", &JSZeloMorixBullet::btJointFeedback_getAppliedTorqueBodyB);
  c.addMethod("btFixedConstraint_create", &JSZeloMorixBullet::btFixedConstraint_create);
  c.addMethod("btGeneric6DofSpring2Constraint_create", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_create);
  c.addMethod("btGeneric6DofSpring2Constraint_setAxis", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setAxis);
  c.addMethod("btGeneric6DofSpring2Constraint_setLimit", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setLimit);
  c.addMethod("btGeneric6DofSpring2Constraint_enableSpring", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_enableSpring);
  c.addMethod("btGeneric6DofSpring2Constraint_setBounce", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setBounce);
  c.addMethod("btGeneric6DofSpring2Constraint_setStiffness", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setStiffness);
  c.addMethod("btGeneric6DofSpring2Constraint_setDamping", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setDamping);
  c.addMethod("btGeneric6DofSpring2Constraint_setEquilibriumPoint", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setEquilibriumPoint);
  c.addMethod("btGeneric6DofSpring2Constraint_enableMotor", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_enableMotor);
  c.addMethod("btGeneric6DofSpring2Constraint_setServo", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setServo);
  c.addMethod("btGeneric6DofSpring2Constraint_setTargetVelocity", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setTargetVelocity);
  c.addMethod("btGeneric6DofSpring2Constraint_setServoTarget", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setServoTarget);
  c.addMethod("btGeneric6DofSpring2Constraint_setMaxMotorForce", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setMaxMotorForce);
  c.addMethod("btGeneric6DofSpring2Constraint_setFrames", &JSZeloMorixBullet::btGeneric6DofSpring2Constraint_setFrames);
  c.exportAsGlobalObject("zeloMorixBullet", instance);
}

// ---- math values ---------------------------------------------------------------

int64_t JSZeloMorixBullet::btVector3_create(float x, float y, float z) {
  return own<btVector3>(new btVector3(x, y, z), PhysKind::Vector3);
}

void JSZeloMorixBullet::btVector3_setValue(int64_t v, float x, float y, float z) {
  if (auto* vector = ZELO_GET(btVector3, Vector3, v)) vector->setValue(x, y, z);
}

float JSZeloMorixBullet::btVector3_x(int64_t v) {
  auto* vector = ZELO_GET(btVector3, Vector3, v);
  return vector ? vector->x() : 0;
}

float JSZeloMorixBullet::btVector3_y(int64_t v) {
  auto* vector = ZELO_GET(btVector3, Vector3, v);
  return vector ? vector->y() : 0;
}

float JSZeloMorixBullet::btVector3_z(int64_t v) {
  auto* vector = ZELO_GET(btVector3, Vector3, v);
  return vector ? vector->z() : 0;
}

int64_t JSZeloMorixBullet::btQuaternion_create(float x, float y, float z, float w) {
  return own<btQuaternion>(new btQuaternion(x, y, z, w), PhysKind::Quaternion);
}

void JSZeloMorixBullet::btQuaternion_setValue(int64_t q, float x, float y, float z, float w) {
  if (auto* quaternion = ZELO_GET(btQuaternion, Quaternion, q)) quaternion->setValue(x, y, z, w);
}

float JSZeloMorixBullet::btQuaternion_x(int64_t q) {
  auto* quaternion = ZELO_GET(btQuaternion, Quaternion, q);
  return quaternion ? quaternion->x() : 0;
}

float JSZeloMorixBullet::btQuaternion_y(int64_t q) {
  auto* quaternion = ZELO_GET(btQuaternion, Quaternion, q);
  return quaternion ? quaternion->y() : 0;
}

float JSZeloMorixBullet::btQuaternion_z(int64_t q) {
  auto* quaternion = ZELO_GET(btQuaternion, Quaternion, q);
  return quaternion ? quaternion->z() : 0;
}

float JSZeloMorixBullet::btQuaternion_w(int64_t q) {
  auto* quaternion = ZELO_GET(btQuaternion, Quaternion, q);
  return quaternion ? quaternion->w() : 0;
}

int64_t JSZeloMorixBullet::btTransform_create() {
  return own<btTransform>(new btTransform(), PhysKind::Transform);
}

void JSZeloMorixBullet::btTransform_setOrigin(int64_t t, int64_t v) {
  auto* transform = ZELO_GET(btTransform, Transform, t);
  auto* origin = ZELO_GET(btVector3, Vector3, v);
  if (transform && origin) transform->setOrigin(*origin);
}

void JSZeloMorixBullet::btTransform_setRotation(int64_t t, int64_t q) {
  auto* transform = ZELO_GET(btTransform, Transform, t);
  auto* rotation = ZELO_GET(btQuaternion, Quaternion, q);
  if (transform && rotation) transform->setRotation(*rotation);
}

int64_t JSZeloMorixBullet::btTransform_getOrigin(int64_t t) {
  auto* transform = ZELO_GET(btTransform, Transform, t);
  return transform ? live(&transform->getOrigin(), PhysKind::Vector3, transform) : 0;
}

int64_t JSZeloMorixBullet::btTransform_getRotation(int64_t t) {
  static btQuaternion scratch;
  auto* transform = ZELO_GET(btTransform, Transform, t);
  if (!transform) return 0;
  scratch = transform->getRotation();
  return phys::registry().addScratch(&scratch, PhysKind::Quaternion);
}

void JSZeloMorixBullet::btTransform_setIdentity(int64_t t) {
  if (auto* transform = ZELO_GET(btTransform, Transform, t)) transform->setIdentity();
}

void JSZeloMorixBullet::btTransform_equal(int64_t a, int64_t b) {
  // Checks both handles and has no effect.
  ZELO_GET(btTransform, Transform, a);
  ZELO_GET(btTransform, Transform, b);
}

// ---- motion states -------------------------------------------------------------

void JSZeloMorixBullet::btMotionState_destroy(int64_t m) {
  phys::registry().destroy(m, PhysKind::MotionState, __func__);
}

int64_t JSZeloMorixBullet::zeloMotionState_create() {
  return own<btMotionState>(new ZeloMotionState(), PhysKind::ZeloMotionState);
}

void JSZeloMorixBullet::zeloMotionState_set_rigidBodyID(int64_t m, int32_t id) {
  if (auto* state = ZELO_GET(ZeloMotionState, ZeloMotionState, m)) state->m_rigidBodyID = id;
}

} // namespace zelo
