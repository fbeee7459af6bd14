// Flat physics functions, part 2 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// Binds a second group of Bullet classes to flat script functions: constraints, query callbacks,
// construction records, manifolds, compound shapes and the script-driven motion state. Rows here
// mostly expose plain data fields through GET and SET pairs, next to the constructors and calls.
// As in part 1, a single list is expanded twice, by ZF_TAG at namespace scope and by ZF_REGISTER
// inside registerFlatPhysics2, so a row is added or removed in one place. Much of the data has an
// order of use: records are filled before the object built from them, and callbacks are read after
// the query that fills them.
#define ZELO_FLAT_ROWS(ROW) \
  /* btConvexShape */ \
  ROW(CALLN, btConvexShape_setLocalScaling_1, 1, &btConvexShape::setLocalScaling) \
  ROW(CALL, btConvexShape_getLocalScaling_0, [](const btConvexShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConvexShape_calculateLocalInertia_2, 2, &btConvexShape::calculateLocalInertia) \
  ROW(CALLN, btConvexShape_setMargin_1, 1, &btConvexShape::setMargin) \
  ROW(CALL, btConvexShape_getMargin_0, [](const btConvexShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(DESTROY, btConvexShape___destroy___0, btConvexShape) \
  /* btDispatcher */ \
  ROW(CALL, btDispatcher_getNumManifolds_0, [](const btDispatcher* o) -> decltype(auto) { return o->getNumManifolds(); }) \
  ROW(CALL, btDispatcher_getManifoldByIndexInternal_1, kGetManifold) \
  ROW(DESTROY, btDispatcher___destroy___0, btDispatcher) \
  /* btGeneric6DofConstraint */ \
  ROW(NEW, btGeneric6DofConstraint_btGeneric6DofConstraint_3, [](btRigidBody& b, const btTransform& frameB, bool useLinearReference) { return new btGeneric6DofConstraint(b, frameB, useLinearReference); }) \
  ROW(NEW, btGeneric6DofConstraint_btGeneric6DofConstraint_5, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB, bool useLinearReference) { return new btGeneric6DofConstraint(a, b, frameA, frameB, useLinearReference); }) \
  ROW(CALLN, btGeneric6DofConstraint_setLinearLowerLimit_1, 1, &btGeneric6DofConstraint::setLinearLowerLimit) \
  ROW(CALLN, btGeneric6DofConstraint_setLinearUpperLimit_1, 1, &btGeneric6DofConstraint::setLinearUpperLimit) \
  ROW(CALLN, btGeneric6DofConstraint_setAngularLowerLimit_1, 1, &btGeneric6DofConstraint::setAngularLowerLimit) \
  ROW(CALLN, btGeneric6DofConstraint_setAngularUpperLimit_1, 1, &btGeneric6DofConstraint::setAngularUpperLimit) \
  ROW(CALL, btGeneric6DofConstraint_getFrameOffsetA_0, [](const btGeneric6DofConstraint* o) -> decltype(auto) { return o->getFrameOffsetA(); }) \
  ROW(CALLN, btGeneric6DofConstraint_enableFeedback_1, 1, &btGeneric6DofConstraint::enableFeedback) \
  ROW(CALL, btGeneric6DofConstraint_getBreakingImpulseThreshold_0, [](const btGeneric6DofConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btGeneric6DofConstraint_setBreakingImpulseThreshold_1, 1, &btGeneric6DofConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btGeneric6DofConstraint_getParam_2, 2, &btGeneric6DofConstraint::getParam) \
  ROW(CALLN, btGeneric6DofConstraint_setParam_3, 3, &btGeneric6DofConstraint::setParam) \
  ROW(DESTROY, btGeneric6DofConstraint___destroy___0, btGeneric6DofConstraint) \
  /* btStridingMeshInterface */ \
  ROW(DESTROY, btStridingMeshInterface___destroy___0, btStridingMeshInterface) \
  /* btMotionState */ \
  ROW(CALLN, btMotionState_getWorldTransform_1, 1, &btMotionState::getWorldTransform) \
  ROW(CALLN, btMotionState_setWorldTransform_1, 1, &btMotionState::setWorldTransform) \
  ROW(DESTROY, btMotionState___destroy___0, btMotionState) \
  /* ConvexResultCallback */ \
  ROW(CALL, ConvexResultCallback_hasHit_0, [](const ConvexResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, ConvexResultCallback_get_m_collisionFilterGroup_0, &ConvexResultCallback::m_collisionFilterGroup) \
  ROW(SET, ConvexResultCallback_set_m_collisionFilterGroup_1, &ConvexResultCallback::m_collisionFilterGroup) \
  ROW(GET, ConvexResultCallback_get_m_collisionFilterMask_0, &ConvexResultCallback::m_collisionFilterMask) \
  ROW(SET, ConvexResultCallback_set_m_collisionFilterMask_1, &ConvexResultCallback::m_collisionFilterMask) \
  ROW(GET, ConvexResultCallback_get_m_closestHitFraction_0, &ConvexResultCallback::m_closestHitFraction) \
  ROW(SET, ConvexResultCallback_set_m_closestHitFraction_1, &ConvexResultCallback::m_closestHitFraction) \
  ROW(DESTROY, ConvexResultCallback___destroy___0, ConvexResultCallback) \
  /* ContactResultCallback */ \
  ROW(CALL, ContactResultCallback_addSingleResult_7, kContactAddSingleResult) \
  ROW(DESTROY, ContactResultCallback___destroy___0, ContactResultCallback) \
  /* RayResultCallback */ \
  ROW(CALL, RayResultCallback_hasHit_0, [](const RayResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, RayResultCallback_get_m_collisionFilterGroup_0, &RayResultCallback::m_collisionFilterGroup) \
  ROW(SET, RayResultCallback_set_m_collisionFilterGroup_1, &RayResultCallback::m_collisionFilterGroup) \
  ROW(GET, RayResultCallback_get_m_collisionFilterMask_0, &RayResultCallback::m_collisionFilterMask) \
  ROW(SET, RayResultCallback_set_m_collisionFilterMask_1, &RayResultCallback::m_collisionFilterMask) \
  ROW(GET, RayResultCallback_get_m_closestHitFraction_0, &RayResultCallback::m_closestHitFraction) \
  ROW(SET, RayResultCallback_set_m_closestHitFraction_1, &RayResultCallback::m_closestHitFraction) \
  ROW(GET, RayResultCallback_get_m_collisionObject_0, &RayResultCallback::m_collisionObject) \
  ROW(SET, RayResultCallback_set_m_collisionObject_1, &RayResultCallback::m_collisionObject) \
  ROW(DESTROY, RayResultCallback___destroy___0, RayResultCallback) \
  /* btMatrix3x3 */ \
  ROW(CALLN, btMatrix3x3_setEulerZYX_3, 3, &btMatrix3x3::setEulerZYX) \
  ROW(CALLN, btMatrix3x3_getRotation_1, 1, &btMatrix3x3::getRotation) \
  ROW(CALL, btMatrix3x3_getRow_1, kGetRow) \
  ROW(DESTROY, btMatrix3x3___destroy___0, btMatrix3x3) \
  /* btDispatcherInfo */ \
  ROW(GET, btDispatcherInfo_get_m_timeStep_0, &btDispatcherInfo::m_timeStep) \
  ROW(SET, btDispatcherInfo_set_m_timeStep_1, &btDispatcherInfo::m_timeStep) \
  ROW(GET, btDispatcherInfo_get_m_stepCount_0, &btDispatcherInfo::m_stepCount) \
  ROW(SET, btDispatcherInfo_set_m_stepCount_1, &btDispatcherInfo::m_stepCount) \
  ROW(GET, btDispatcherInfo_get_m_dispatchFunc_0, &btDispatcherInfo::m_dispatchFunc) \
  ROW(CALL, btDispatcherInfo_set_m_dispatchFunc_1, kSetDispatchFunc) \
  ROW(GET, btDispatcherInfo_get_m_timeOfImpact_0, &btDispatcherInfo::m_timeOfImpact) \
  ROW(SET, btDispatcherInfo_set_m_timeOfImpact_1, &btDispatcherInfo::m_timeOfImpact) \
  ROW(GET, btDispatcherInfo_get_m_useContinuous_0, &btDispatcherInfo::m_useContinuous) \
  ROW(SET, btDispatcherInfo_set_m_useContinuous_1, &btDispatcherInfo::m_useContinuous) \
  ROW(GET, btDispatcherInfo_get_m_enableSatConvex_0, &btDispatcherInfo::m_enableSatConvex) \
  ROW(SET, btDispatcherInfo_set_m_enableSatConvex_1, &btDispatcherInfo::m_enableSatConvex) \
  ROW(GET, btDispatcherInfo_get_m_enableSPU_0, &btDispatcherInfo::m_enableSPU) \
  ROW(SET, btDispatcherInfo_set_m_enableSPU_1, &btDispatcherInfo::m_enableSPU) \
  ROW(GET, btDispatcherInfo_get_m_useEpa_0, &btDispatcherInfo::m_useEpa) \
  ROW(SET, btDispatcherInfo_set_m_useEpa_1, &btDispatcherInfo::m_useEpa) \
  ROW(GET, btDispatcherInfo_get_m_allowedCcdPenetration_0, &btDispatcherInfo::m_allowedCcdPenetration) \
  ROW(SET, btDispatcherInfo_set_m_allowedCcdPenetration_1, &btDispatcherInfo::m_allowedCcdPenetration) \
  ROW(GET, btDispatcherInfo_get_m_useConvexConservativeDistanceUtil_0, &btDispatcherInfo::m_useConvexConservativeDistanceUtil) \
  ROW(SET, btDispatcherInfo_set_m_useConvexConservativeDistanceUtil_1, &btDispatcherInfo::m_useConvexConservativeDistanceUtil) \
  ROW(GET, btDispatcherInfo_get_m_convexConservativeDistanceThreshold_0, &btDispatcherInfo::m_convexConservativeDistanceThreshold) \
  ROW(SET, btDispatcherInfo_set_m_convexConservativeDistanceThreshold_1, &btDispatcherInfo::m_convexConservativeDistanceThreshold) \
  ROW(DESTROY, btDispatcherInfo___destroy___0, btDispatcherInfo) \
  /* ZeloMotionState */ \
  ROW(NEW, ZeloMotionState_ZeloMotionState_0, []() { return new ZeloMotionState0(); }) \
  ROW(CALLN, ZeloMotionState_getWorldTransform_1, 1, &ZeloMotionState0::getWorldTransform) \
  ROW(CALLN, ZeloMotionState_setWorldTransform_1, 1, &ZeloMotionState0::setWorldTransform) \
  ROW(CALL, ZeloMotionState_setNativeGetWorldTransform_1, [](ZeloMotionState0* m, JSValueRef v) { m->setGetFunction(v); }) \
  ROW(CALL, ZeloMotionState_setNativeSetWorldTransform_1, [](ZeloMotionState0* m, JSValueRef v) { m->setSetFunction(v); }) \
  ROW(CALL, ZeloMotionState_setRigidbody_1, [](ZeloMotionState0* m, JSValueRef v) { m->setRigidBody(v); }) \
  ROW(DESTROY, ZeloMotionState___destroy___0, ZeloMotionState0) \
  /* btWheelInfoConstructionInfo */ \
  ROW(GET, btWheelInfoConstructionInfo_get_m_chassisConnectionCS_0, &btWheelInfoConstructionInfo::m_chassisConnectionCS) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_chassisConnectionCS_1, &btWheelInfoConstructionInfo::m_chassisConnectionCS) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_wheelDirectionCS_0, &btWheelInfoConstructionInfo::m_wheelDirectionCS) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_wheelDirectionCS_1, &btWheelInfoConstructionInfo::m_wheelDirectionCS) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_wheelAxleCS_0, &btWheelInfoConstructionInfo::m_wheelAxleCS) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_wheelAxleCS_1, &btWheelInfoConstructionInfo::m_wheelAxleCS) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_suspensionRestLength_0, &btWheelInfoConstructionInfo::m_suspensionRestLength) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_suspensionRestLength_1, &btWheelInfoConstructionInfo::m_suspensionRestLength) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_maxSuspensionTravelCm_0, &btWheelInfoConstructionInfo::m_maxSuspensionTravelCm) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_maxSuspensionTravelCm_1, &btWheelInfoConstructionInfo::m_maxSuspensionTravelCm) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_wheelRadius_0, &btWheelInfoConstructionInfo::m_wheelRadius) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_wheelRadius_1, &btWheelInfoConstructionInfo::m_wheelRadius) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_suspensionStiffness_0, &btWheelInfoConstructionInfo::m_suspensionStiffness) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_suspensionStiffness_1, &btWheelInfoConstructionInfo::m_suspensionStiffness) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_wheelsDampingCompression_0, &btWheelInfoConstructionInfo::m_wheelsDampingCompression) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_wheelsDampingCompression_1, &btWheelInfoConstructionInfo::m_wheelsDampingCompression) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_wheelsDampingRelaxation_0, &btWheelInfoConstructionInfo::m_wheelsDampingRelaxation) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_wheelsDampingRelaxation_1, &btWheelInfoConstructionInfo::m_wheelsDampingRelaxation) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_frictionSlip_0, &btWheelInfoConstructionInfo::m_frictionSlip) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_frictionSlip_1, &btWheelInfoConstructionInfo::m_frictionSlip) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_maxSuspensionForce_0, &btWheelInfoConstructionInfo::m_maxSuspensionForce) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_maxSuspensionForce_1, &btWheelInfoConstructionInfo::m_maxSuspensionForce) \
  ROW(GET, btWheelInfoConstructionInfo_get_m_bIsFrontWheel_0, &btWheelInfoConstructionInfo::m_bIsFrontWheel) \
  ROW(SET, btWheelInfoConstructionInfo_set_m_bIsFrontWheel_1, &btWheelInfoConstructionInfo::m_bIsFrontWheel) \
  ROW(DESTROY, btWheelInfoConstructionInfo___destroy___0, btWheelInfoConstructionInfo) \
  /* btConvexTriangleMeshShape */ \
  ROW(NEW, btConvexTriangleMeshShape_btConvexTriangleMeshShape_1, [](btStridingMeshInterface& mesh) { return new btConvexTriangleMeshShape(&mesh); }) \
  ROW(NEW, btConvexTriangleMeshShape_btConvexTriangleMeshShape_2, [](btStridingMeshInterface& mesh, bool computeAabb) { return new btConvexTriangleMeshShape(&mesh, computeAabb); }) \
  ROW(CALLN, btConvexTriangleMeshShape_setLocalScaling_1, 1, &btConvexTriangleMeshShape::setLocalScaling) \
  ROW(CALL, btConvexTriangleMeshShape_getLocalScaling_0, [](const btConvexTriangleMeshShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConvexTriangleMeshShape_calculateLocalInertia_2, 2, &btConvexTriangleMeshShape::calculateLocalInertia) \
  ROW(CALLN, btConvexTriangleMeshShape_setMargin_1, 1, &btConvexTriangleMeshShape::setMargin) \
  ROW(CALL, btConvexTriangleMeshShape_getMargin_0, [](const btConvexTriangleMeshShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(DESTROY, btConvexTriangleMeshShape___destroy___0, btConvexTriangleMeshShape) \
  /* btBroadphaseInterface */ \
  ROW(DESTROY, btBroadphaseInterface___destroy___0, btBroadphaseInterface) \
  /* btDefaultCollisionConfiguration */ \
  ROW(NEW, btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0, []() { return new btDefaultCollisionConfiguration(); }) \
  ROW(NEW, btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_1, [](const btDefaultCollisionConstructionInfo& info) { return new btDefaultCollisionConfiguration(info); }) \
  ROW(DESTROY, btDefaultCollisionConfiguration___destroy___0, btDefaultCollisionConfiguration) \
  /* btRigidBodyConstructionInfo */ \
  ROW(NEW, btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_3, [](btScalar mass, btMotionState* state, btCollisionShape* shape) { return new btRigidBodyConstructionInfo(mass, state, shape); }) \
  ROW(NEW, btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4, [](btScalar mass, btMotionState* state, btCollisionShape* shape, const btVector3& inertia) { return new btRigidBodyConstructionInfo(mass, state, shape, inertia); }) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_linearDamping_0, &btRigidBodyConstructionInfo::m_linearDamping) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_linearDamping_1, &btRigidBodyConstructionInfo::m_linearDamping) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_angularDamping_0, &btRigidBodyConstructionInfo::m_angularDamping) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_angularDamping_1, &btRigidBodyConstructionInfo::m_angularDamping) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_friction_0, &btRigidBodyConstructionInfo::m_friction) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_friction_1, &btRigidBodyConstructionInfo::m_friction) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_rollingFriction_0, &btRigidBodyConstructionInfo::m_rollingFriction) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_rollingFriction_1, &btRigidBodyConstructionInfo::m_rollingFriction) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_restitution_0, &btRigidBodyConstructionInfo::m_restitution) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_restitution_1, &btRigidBodyConstructionInfo::m_restitution) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_linearSleepingThreshold_0, &btRigidBodyConstructionInfo::m_linearSleepingThreshold) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_linearSleepingThreshold_1, &btRigidBodyConstructionInfo::m_linearSleepingThreshold) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_angularSleepingThreshold_0, &btRigidBodyConstructionInfo::m_angularSleepingThreshold) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_angularSleepingThreshold_1, &btRigidBodyConstructionInfo::m_angularSleepingThreshold) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_additionalDamping_0, &btRigidBodyConstructionInfo::m_additionalDamping) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_additionalDamping_1, &btRigidBodyConstructionInfo::m_additionalDamping) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_additionalDampingFactor_0, &btRigidBodyConstructionInfo::m_additionalDampingFactor) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_additionalDampingFactor_1, &btRigidBodyConstructionInfo::m_additionalDampingFactor) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_additionalLinearDampingThresholdSqr_0, &btRigidBodyConstructionInfo::m_additionalLinearDampingThresholdSqr) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_additionalLinearDampingThresholdSqr_1, &btRigidBodyConstructionInfo::m_additionalLinearDampingThresholdSqr) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_additionalAngularDampingThresholdSqr_0, &btRigidBodyConstructionInfo::m_additionalAngularDampingThresholdSqr) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_additionalAngularDampingThresholdSqr_1, &btRigidBodyConstructionInfo::m_additionalAngularDampingThresholdSqr) \
  ROW(GET, btRigidBodyConstructionInfo_get_m_additionalAngularDampingFactor_0, &btRigidBodyConstructionInfo::m_additionalAngularDampingFactor) \
  ROW(SET, btRigidBodyConstructionInfo_set_m_additionalAngularDampingFactor_1, &btRigidBodyConstructionInfo::m_additionalAngularDampingFactor) \
  ROW(DESTROY, btRigidBodyConstructionInfo___destroy___0, btRigidBodyConstructionInfo) \
  /* btCollisionConfiguration */ \
  ROW(DESTROY, btCollisionConfiguration___destroy___0, btCollisionConfiguration) \
  /* btPersistentManifold */ \
  ROW(NEW, btPersistentManifold_btPersistentManifold_0, []() { return new btPersistentManifold(); }) \
  ROW(CALL, btPersistentManifold_getBody0_0, [](const btPersistentManifold* o) -> decltype(auto) { return o->getBody0(); }) \
  ROW(CALL, btPersistentManifold_getBody1_0, [](const btPersistentManifold* o) -> decltype(auto) { return o->getBody1(); }) \
  ROW(CALL, btPersistentManifold_getNumContacts_0, [](const btPersistentManifold* o) -> decltype(auto) { return o->getNumContacts(); }) \
  ROW(CALL, btPersistentManifold_getContactPoint_1, kGetContactPoint) \
  ROW(DESTROY, btPersistentManifold___destroy___0, btPersistentManifold) \
  /* btCompoundShape */ \
  ROW(NEW, btCompoundShape_btCompoundShape_0, []() { return new btCompoundShape(); }) \
  ROW(NEW, btCompoundShape_btCompoundShape_1, [](bool dynamicTree) { return new btCompoundShape(dynamicTree); }) \
  ROW(CALL, btCompoundShape_addChildShape_2, kAddChildShape) \
  ROW(CALL, btCompoundShape_removeChildShapeByIndex_1, kRemoveChildShape) \
  ROW(CALL, btCompoundShape_getNumChildShapes_0, [](const btCompoundShape* o) -> decltype(auto) { return o->getNumChildShapes(); }) \
  ROW(CALL, btCompoundShape_getChildShape_1, kGetChildShape) \
  ROW(CALLN, btCompoundShape_setMargin_1, 1, &btCompoundShape::setMargin) \
  ROW(CALL, btCompoundShape_getMargin_0, [](const btCompoundShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALL, btCompoundShape_updateChildTransform_2, kUpdateChildTransform2) \
  ROW(CALL, btCompoundShape_updateChildTransform_3, kUpdateChildTransform3) \
  ROW(CALLN, btCompoundShape_setLocalScaling_1, 1, &btCompoundShape::setLocalScaling) \
  ROW(CALL, btCompoundShape_getLocalScaling_0, [](const btCompoundShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCompoundShape_calculateLocalInertia_2, 2, &btCompoundShape::calculateLocalInertia) \
  ROW(DESTROY, btCompoundShape___destroy___0, btCompoundShape) \
  /* ClosestConvexResultCallback */ \
  ROW(NEW, ClosestConvexResultCallback_ClosestConvexResultCallback_2, [](const btVector3& from, const btVector3& to) { return new ClosestConvexResultCallback(from, to); }) \
  ROW(CALL, ClosestConvexResultCallback_hasHit_0, [](const ClosestConvexResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, ClosestConvexResultCallback_get_m_convexFromWorld_0, &ClosestConvexResultCallback::m_convexFromWorld) \
  ROW(SET, ClosestConvexResultCallback_set_m_convexFromWorld_1, &ClosestConvexResultCallback::m_convexFromWorld) \
  ROW(GET, ClosestConvexResultCallback_get_m_convexToWorld_0, &ClosestConvexResultCallback::m_convexToWorld) \
  ROW(SET, ClosestConvexResultCallback_set_m_convexToWorld_1, &ClosestConvexResultCallback::m_convexToWorld) \
  ROW(GET, ClosestConvexResultCallback_get_m_hitNormalWorld_0, &ClosestConvexResultCallback::m_hitNormalWorld) \
  ROW(SET, ClosestConvexResultCallback_set_m_hitNormalWorld_1, &ClosestConvexResultCallback::m_hitNormalWorld) \
  ROW(GET, ClosestConvexResultCallback_get_m_hitPointWorld_0, &ClosestConvexResultCallback::m_hitPointWorld) \
  ROW(SET, ClosestConvexResultCallback_set_m_hitPointWorld_1, &ClosestConvexResultCallback::m_hitPointWorld) \
  ROW(GET, ClosestConvexResultCallback_get_m_hitCollisionObject_0, &ClosestConvexResultCallback::m_hitCollisionObject) \
  ROW(SET, ClosestConvexResultCallback_set_m_hitCollisionObject_1, &ClosestConvexResultCallback::m_hitCollisionObject) \
  ROW(GET, ClosestConvexResultCallback_get_m_collisionFilterGroup_0, &ClosestConvexResultCallback::m_collisionFilterGroup) \
  ROW(SET, ClosestConvexResultCallback_set_m_collisionFilterGroup_1, &ClosestConvexResultCallback::m_collisionFilterGroup) \
  ROW(GET, ClosestConvexResultCallback_get_m_collisionFilterMask_0, &ClosestConvexResultCallback::m_collisionFilterMask) \
  ROW(SET, ClosestConvexResultCallback_set_m_collisionFilterMask_1, &ClosestConvexResultCallback::m_collisionFilterMask) \
  ROW(GET, ClosestConvexResultCallback_get_m_closestHitFraction_0, &ClosestConvexResultCallback::m_closestHitFraction) \
  ROW(SET, ClosestConvexResultCallback_set_m_closestHitFraction_1, &ClosestConvexResultCallback::m_closestHitFraction) \
  ROW(DESTROY, ClosestConvexResultCallback___destroy___0, ClosestConvexResultCallback)

// Expands the list with ZF_TAG, outside the function, so that what it declares has namespace scope
// and is in place before registerFlatPhysics2 below. The rows' lambdas capture nothing, which lets
// the same text stand here, where there are no local variables to capture, and inside the
// function. A new row has to keep to that: one that used g or another local name would not fit
// both places.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics2(JSCGlobal& g) {
  // Expands the same rows as statements, with g in scope for ZF_REGISTER. The run goes from
  // btConvexShape_setLocalScaling_1 to ClosestConvexResultCallback___destroy___0, and this
  // function covers its own list alone: the btCollisionShape or btVector3 functions a script uses
  // along with these come from registerFlatPhysics1, which has to be called as well.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
