// Flat physics functions, part 3 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// Lists Bullet functions once as rows and expands the list twice: at namespace scope with ZF_TAG,
// then inside registerFlatPhysics3 with ZF_REGISTER. The final number in each row name counts
// arguments without the receiver, so btHingeConstraint_setLimit_4 and _5 coexist; in CALLN rows
// the number before the member pointer must match it. Lambdas serve where a member pointer cannot:
// it carries no default arguments and is ambiguous for overloads such as setMotorTarget. The
// two-argument btAxisSweep3 row supplies 16384, nullptr and false itself. Inside the list, use
// block comments, since a line comment would swallow the rows joined after it.
#define ZELO_FLAT_ROWS(ROW) \
  /* AllHitsRayResultCallback */ \
  ROW(NEW, AllHitsRayResultCallback_AllHitsRayResultCallback_2, [](const btVector3& from, const btVector3& to) { return new AllHitsRayResultCallback(from, to); }) \
  ROW(CALL, AllHitsRayResultCallback_hasHit_0, [](const AllHitsRayResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, AllHitsRayResultCallback_get_m_collisionObjects_0, &AllHitsRayResultCallback::m_collisionObjects) \
  ROW(SET, AllHitsRayResultCallback_set_m_collisionObjects_1, &AllHitsRayResultCallback::m_collisionObjects) \
  ROW(GET, AllHitsRayResultCallback_get_m_rayFromWorld_0, &AllHitsRayResultCallback::m_rayFromWorld) \
  ROW(SET, AllHitsRayResultCallback_set_m_rayFromWorld_1, &AllHitsRayResultCallback::m_rayFromWorld) \
  ROW(GET, AllHitsRayResultCallback_get_m_rayToWorld_0, &AllHitsRayResultCallback::m_rayToWorld) \
  ROW(SET, AllHitsRayResultCallback_set_m_rayToWorld_1, &AllHitsRayResultCallback::m_rayToWorld) \
  ROW(GET, AllHitsRayResultCallback_get_m_hitNormalWorld_0, &AllHitsRayResultCallback::m_hitNormalWorld) \
  ROW(SET, AllHitsRayResultCallback_set_m_hitNormalWorld_1, &AllHitsRayResultCallback::m_hitNormalWorld) \
  ROW(GET, AllHitsRayResultCallback_get_m_hitPointWorld_0, &AllHitsRayResultCallback::m_hitPointWorld) \
  ROW(SET, AllHitsRayResultCallback_set_m_hitPointWorld_1, &AllHitsRayResultCallback::m_hitPointWorld) \
  ROW(GET, AllHitsRayResultCallback_get_m_hitFractions_0, &AllHitsRayResultCallback::m_hitFractions) \
  ROW(SET, AllHitsRayResultCallback_set_m_hitFractions_1, &AllHitsRayResultCallback::m_hitFractions) \
  ROW(GET, AllHitsRayResultCallback_get_m_collisionFilterGroup_0, &AllHitsRayResultCallback::m_collisionFilterGroup) \
  ROW(SET, AllHitsRayResultCallback_set_m_collisionFilterGroup_1, &AllHitsRayResultCallback::m_collisionFilterGroup) \
  ROW(GET, AllHitsRayResultCallback_get_m_collisionFilterMask_0, &AllHitsRayResultCallback::m_collisionFilterMask) \
  ROW(SET, AllHitsRayResultCallback_set_m_collisionFilterMask_1, &AllHitsRayResultCallback::m_collisionFilterMask) \
  ROW(GET, AllHitsRayResultCallback_get_m_closestHitFraction_0, &AllHitsRayResultCallback::m_closestHitFraction) \
  ROW(SET, AllHitsRayResultCallback_set_m_closestHitFraction_1, &AllHitsRayResultCallback::m_closestHitFraction) \
  ROW(GET, AllHitsRayResultCallback_get_m_collisionObject_0, &AllHitsRayResultCallback::m_collisionObject) \
  ROW(SET, AllHitsRayResultCallback_set_m_collisionObject_1, &AllHitsRayResultCallback::m_collisionObject) \
  ROW(DESTROY, AllHitsRayResultCallback___destroy___0, AllHitsRayResultCallback) \
  /* btDefaultVehicleRaycaster */ \
  ROW(NEW, btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1, kNewVehicleRaycaster) \
  ROW(CALLN, btDefaultVehicleRaycaster_castRay_3, 3, &btDefaultVehicleRaycaster::castRay) \
  ROW(DESTROY, btDefaultVehicleRaycaster___destroy___0, btDefaultVehicleRaycaster) \
  /* btConstraintSetting */ \
  ROW(NEW, btConstraintSetting_btConstraintSetting_0, []() { return new btConstraintSetting(); }) \
  ROW(GET, btConstraintSetting_get_m_tau_0, &btConstraintSetting::m_tau) \
  ROW(SET, btConstraintSetting_set_m_tau_1, &btConstraintSetting::m_tau) \
  ROW(GET, btConstraintSetting_get_m_damping_0, &btConstraintSetting::m_damping) \
  ROW(SET, btConstraintSetting_set_m_damping_1, &btConstraintSetting::m_damping) \
  ROW(GET, btConstraintSetting_get_m_impulseClamp_0, &btConstraintSetting::m_impulseClamp) \
  ROW(SET, btConstraintSetting_set_m_impulseClamp_1, &btConstraintSetting::m_impulseClamp) \
  ROW(DESTROY, btConstraintSetting___destroy___0, btConstraintSetting) \
  /* LocalShapeInfo */ \
  ROW(GET, LocalShapeInfo_get_m_shapePart_0, &LocalShapeInfo::m_shapePart) \
  ROW(SET, LocalShapeInfo_set_m_shapePart_1, &LocalShapeInfo::m_shapePart) \
  ROW(GET, LocalShapeInfo_get_m_triangleIndex_0, &LocalShapeInfo::m_triangleIndex) \
  ROW(SET, LocalShapeInfo_set_m_triangleIndex_1, &LocalShapeInfo::m_triangleIndex) \
  ROW(DESTROY, LocalShapeInfo___destroy___0, LocalShapeInfo) \
  /* btRigidBody */ \
  ROW(NEW, btRigidBody_btRigidBody_1, kNewRigidBody) \
  ROW(CALL, btRigidBody_getCenterOfMassTransform_0, [](const btRigidBody* o) -> decltype(auto) { return o->getCenterOfMassTransform(); }) \
  ROW(CALLN, btRigidBody_setCenterOfMassTransform_1, 1, &btRigidBody::setCenterOfMassTransform) \
  ROW(CALLN, btRigidBody_setSleepingThresholds_2, 2, &btRigidBody::setSleepingThresholds) \
  ROW(CALL, btRigidBody_getLinearSleepingThreshold_0, [](const btRigidBody* o) -> decltype(auto) { return o->getLinearSleepingThreshold(); }) \
  ROW(CALL, btRigidBody_getAngularSleepingThreshold_0, [](const btRigidBody* o) -> decltype(auto) { return o->getAngularSleepingThreshold(); }) \
  ROW(CALLN, btRigidBody_setDamping_2, 2, &btRigidBody::setDamping) \
  ROW(CALLN, btRigidBody_setMassProps_2, 2, &btRigidBody::setMassProps) \
  ROW(CALLN, btRigidBody_setLinearFactor_1, 1, &btRigidBody::setLinearFactor) \
  ROW(CALLN, btRigidBody_applyTorque_1, 1, &btRigidBody::applyTorque) \
  ROW(CALLN, btRigidBody_applyForce_2, 2, &btRigidBody::applyForce) \
  ROW(CALLN, btRigidBody_applyCentralForce_1, 1, &btRigidBody::applyCentralForce) \
  ROW(CALLN, btRigidBody_applyTorqueImpulse_1, 1, &btRigidBody::applyTorqueImpulse) \
  ROW(CALLN, btRigidBody_applyImpulse_2, 2, &btRigidBody::applyImpulse) \
  ROW(CALLN, btRigidBody_applyCentralImpulse_1, 1, &btRigidBody::applyCentralImpulse) \
  ROW(CALL, btRigidBody_updateInertiaTensor_0, [](btRigidBody* o) -> decltype(auto) { return o->updateInertiaTensor(); }) \
  ROW(CALL, btRigidBody_getLinearVelocity_0, [](const btRigidBody* o) -> decltype(auto) { return o->getLinearVelocity(); }) \
  ROW(CALL, btRigidBody_getAngularVelocity_0, [](const btRigidBody* o) -> decltype(auto) { return o->getAngularVelocity(); }) \
  ROW(CALLN, btRigidBody_setLinearVelocity_1, 1, &btRigidBody::setLinearVelocity) \
  ROW(CALLN, btRigidBody_setAngularVelocity_1, 1, &btRigidBody::setAngularVelocity) \
  ROW(CALL, btRigidBody_getMotionState_0, [](const btRigidBody* o) -> decltype(auto) { return o->getMotionState(); }) \
  ROW(CALL, btRigidBody_setMotionState_1, kSetMotionState) \
  ROW(CALL, btRigidBody_setAngularFactor_1, [](btRigidBody* b, const btVector3& f) { b->setAngularFactor(f); }) \
  ROW(FREE, btRigidBody_upcast_1, kUpcast) \
  ROW(CALL, btRigidBody_getAabb_2, kBodyAabb) \
  ROW(CALL, btRigidBody_applyGravity_0, [](btRigidBody* o) -> decltype(auto) { return o->applyGravity(); }) \
  ROW(CALL, btRigidBody_getGravity_0, [](const btRigidBody* o) -> decltype(auto) { return o->getGravity(); }) \
  ROW(CALLN, btRigidBody_setGravity_1, 1, &btRigidBody::setGravity) \
  ROW(CALL, btRigidBody_getTotalForce_0, [](const btRigidBody* o) -> decltype(auto) { return o->getTotalForce(); }) \
  ROW(CALL, btRigidBody_getTotalTorque_0, [](const btRigidBody* o) -> decltype(auto) { return o->getTotalTorque(); }) \
  ROW(CALL, btRigidBody_getFlags_0, [](const btRigidBody* o) -> decltype(auto) { return o->getFlags(); }) \
  ROW(CALLN, btRigidBody_setFlags_1, 1, &btRigidBody::setFlags) \
  ROW(CALL, btRigidBody_clearForces_0, [](btRigidBody* o) -> decltype(auto) { return o->clearForces(); }) \
  ROW(CALLN, btRigidBody_setAnisotropicFriction_2, 2, &btRigidBody::setAnisotropicFriction) \
  ROW(CALL, btRigidBody_getCollisionShape_0, [](const btRigidBody* o) -> decltype(auto) { return o->getCollisionShape(); }) \
  ROW(CALLN, btRigidBody_setContactProcessingThreshold_1, 1, &btRigidBody::setContactProcessingThreshold) \
  ROW(CALLN, btRigidBody_setActivationState_1, 1, &btRigidBody::setActivationState) \
  ROW(CALLN, btRigidBody_forceActivationState_1, 1, &btRigidBody::forceActivationState) \
  ROW(CALL, btRigidBody_activate_0, [](const btRigidBody* o) -> decltype(auto) { return o->activate(); }) \
  ROW(CALLN, btRigidBody_activate_1, 1, &btRigidBody::activate) \
  ROW(CALL, btRigidBody_isActive_0, [](const btRigidBody* o) -> decltype(auto) { return o->isActive(); }) \
  ROW(CALL, btRigidBody_isKinematicObject_0, [](const btRigidBody* o) -> decltype(auto) { return o->isKinematicObject(); }) \
  ROW(CALL, btRigidBody_isStaticObject_0, [](const btRigidBody* o) -> decltype(auto) { return o->isStaticObject(); }) \
  ROW(CALL, btRigidBody_isStaticOrKinematicObject_0, [](const btRigidBody* o) -> decltype(auto) { return o->isStaticOrKinematicObject(); }) \
  ROW(CALL, btRigidBody_getRestitution_0, [](const btRigidBody* o) -> decltype(auto) { return o->getRestitution(); }) \
  ROW(CALLN, btRigidBody_setRestitution_1, 1, &btRigidBody::setRestitution) \
  ROW(CALL, btRigidBody_getFriction_0, [](const btRigidBody* o) -> decltype(auto) { return o->getFriction(); }) \
  ROW(CALLN, btRigidBody_setFriction_1, 1, &btRigidBody::setFriction) \
  ROW(CALL, btRigidBody_getRollingFriction_0, [](const btRigidBody* o) -> decltype(auto) { return o->getRollingFriction(); }) \
  ROW(CALLN, btRigidBody_setRollingFriction_1, 1, &btRigidBody::setRollingFriction) \
  ROW(CALL, btRigidBody_getCollisionFlags_0, [](const btRigidBody* o) -> decltype(auto) { return o->getCollisionFlags(); }) \
  ROW(CALLN, btRigidBody_setCollisionFlags_1, 1, &btRigidBody::setCollisionFlags) \
  ROW(CALL, btRigidBody_getWorldTransform_0, [](const btRigidBody* o) -> decltype(auto) { return o->getWorldTransform(); }) \
  ROW(CALLN, btRigidBody_setWorldTransform_1, 1, &btRigidBody::setWorldTransform) \
  ROW(CALL, btRigidBody_setCollisionShape_1, kSetCollisionShape) \
  ROW(CALL, btRigidBody_getCcdMotionThreshold_0, [](const btRigidBody* o) -> decltype(auto) { return o->getCcdMotionThreshold(); }) \
  ROW(CALLN, btRigidBody_setCcdMotionThreshold_1, 1, &btRigidBody::setCcdMotionThreshold) \
  ROW(CALL, btRigidBody_getCcdSweptSphereRadius_0, [](const btRigidBody* o) -> decltype(auto) { return o->getCcdSweptSphereRadius(); }) \
  ROW(CALLN, btRigidBody_setCcdSweptSphereRadius_1, 1, &btRigidBody::setCcdSweptSphereRadius) \
  ROW(CALL, btRigidBody_getUserIndex_0, [](const btRigidBody* o) -> decltype(auto) { return o->getUserIndex(); }) \
  ROW(CALLN, btRigidBody_setUserIndex_1, 1, &btRigidBody::setUserIndex) \
  ROW(CALL, btRigidBody_getUserPointer_0, [](const btRigidBody* o) -> decltype(auto) { return o->getUserPointer(); }) \
  ROW(CALLN, btRigidBody_setUserPointer_1, 1, &btRigidBody::setUserPointer) \
  ROW(CALL, btRigidBody_getInterpolationAngularVelocity_0, [](const btRigidBody* o) -> decltype(auto) { return o->getInterpolationAngularVelocity(); }) \
  ROW(CALLN, btRigidBody_setInterpolationAngularVelocity_1, 1, &btRigidBody::setInterpolationAngularVelocity) \
  ROW(CALL, btRigidBody_getInterpolationLinearVelocity_0, [](const btRigidBody* o) -> decltype(auto) { return o->getInterpolationLinearVelocity(); }) \
  ROW(CALLN, btRigidBody_setInterpolationLinearVelocity_1, 1, &btRigidBody::setInterpolationLinearVelocity) \
  ROW(CALL, btRigidBody_getBroadphaseHandle_0, [](const btRigidBody* o) -> decltype(auto) { return o->getBroadphaseHandle(); }) \
  ROW(CALL, btRigidBody_getActivationState_0, [](const btRigidBody* o) -> decltype(auto) { return o->getActivationState(); }) \
  ROW(DESTROY, btRigidBody___destroy___0, btRigidBody) \
  /* btDbvtBroadphase */ \
  ROW(NEW, btDbvtBroadphase_btDbvtBroadphase_0, []() { return new btDbvtBroadphase(); }) \
  ROW(CALL, btDbvtBroadphase_getOverlappingPairCache_0, [](const btDbvtBroadphase* o) -> decltype(auto) { return o->getOverlappingPairCache(); }) \
  ROW(DESTROY, btDbvtBroadphase___destroy___0, btDbvtBroadphase) \
  /* btCollisionDispatcher */ \
  ROW(NEW, btCollisionDispatcher_btCollisionDispatcher_1, [](btCollisionConfiguration& configuration) { return new btCollisionDispatcher(&configuration); }) \
  ROW(CALL, btCollisionDispatcher_getNumManifolds_0, [](const btCollisionDispatcher* o) -> decltype(auto) { return o->getNumManifolds(); }) \
  ROW(CALL, btCollisionDispatcher_getManifoldByIndexInternal_1, kGetManifold) \
  ROW(DESTROY, btCollisionDispatcher___destroy___0, btCollisionDispatcher) \
  /* btAxisSweep3 */ \
  ROW(NEW, btAxisSweep3_btAxisSweep3_2, [](const btVector3& worldMin, const btVector3& worldMax) { return newAxisSweep(worldMin, worldMax, 16384, nullptr, false); }) \
  ROW(NEW, btAxisSweep3_btAxisSweep3_3, [](const btVector3& worldMin, const btVector3& worldMax, int64_t maxHandles) { return newAxisSweep(worldMin, worldMax, maxHandles, nullptr, false); }) \
  ROW(NEW, btAxisSweep3_btAxisSweep3_4, [](const btVector3& worldMin, const btVector3& worldMax, int64_t maxHandles, btOverlappingPairCache* cache) { return newAxisSweep(worldMin, worldMax, maxHandles, cache, false); }) \
  ROW(NEW, btAxisSweep3_btAxisSweep3_5, [](const btVector3& worldMin, const btVector3& worldMax, int64_t maxHandles, btOverlappingPairCache* cache, bool disableRaycastAccelerator) { return newAxisSweep(worldMin, worldMax, maxHandles, cache, disableRaycastAccelerator); }) \
  ROW(DESTROY, btAxisSweep3___destroy___0, btAxisSweep3) \
  /* VoidPtr */ \
  ROW(FREE, VoidPtr___destroy___0, kDestroyVoidPtr) \
  /* btConeTwistConstraint */ \
  ROW(NEW, btConeTwistConstraint_btConeTwistConstraint_2, [](btRigidBody& a, const btTransform& frameA) { return new btConeTwistConstraint(a, frameA); }) \
  ROW(NEW, btConeTwistConstraint_btConeTwistConstraint_4, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB) { return new btConeTwistConstraint(a, b, frameA, frameB); }) \
  ROW(CALL, btConeTwistConstraint_setLimit_2, [](btConeTwistConstraint* c, int64_t index, btScalar value) { c->setLimit(static_cast<int>(index), value); }) \
  ROW(CALLN, btConeTwistConstraint_setAngularOnly_1, 1, &btConeTwistConstraint::setAngularOnly) \
  ROW(CALLN, btConeTwistConstraint_setDamping_1, 1, &btConeTwistConstraint::setDamping) \
  ROW(CALLN, btConeTwistConstraint_enableMotor_1, 1, &btConeTwistConstraint::enableMotor) \
  ROW(CALLN, btConeTwistConstraint_setMaxMotorImpulse_1, 1, &btConeTwistConstraint::setMaxMotorImpulse) \
  ROW(CALLN, btConeTwistConstraint_setMaxMotorImpulseNormalized_1, 1, &btConeTwistConstraint::setMaxMotorImpulseNormalized) \
  ROW(CALLN, btConeTwistConstraint_setMotorTarget_1, 1, &btConeTwistConstraint::setMotorTarget) \
  ROW(CALLN, btConeTwistConstraint_setMotorTargetInConstraintSpace_1, 1, &btConeTwistConstraint::setMotorTargetInConstraintSpace) \
  ROW(CALLN, btConeTwistConstraint_enableFeedback_1, 1, &btConeTwistConstraint::enableFeedback) \
  ROW(CALL, btConeTwistConstraint_getBreakingImpulseThreshold_0, [](const btConeTwistConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btConeTwistConstraint_setBreakingImpulseThreshold_1, 1, &btConeTwistConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btConeTwistConstraint_getParam_2, 2, &btConeTwistConstraint::getParam) \
  ROW(CALLN, btConeTwistConstraint_setParam_3, 3, &btConeTwistConstraint::setParam) \
  ROW(DESTROY, btConeTwistConstraint___destroy___0, btConeTwistConstraint) \
  /* btHingeConstraint */ \
  ROW(NEW, btHingeConstraint_btHingeConstraint_2, [](btRigidBody& a, const btTransform& frameA) { return new btHingeConstraint(a, frameA); }) \
  ROW(NEW, btHingeConstraint_btHingeConstraint_3, [](btRigidBody& a, const btTransform& frameA, bool useA) { return new btHingeConstraint(a, frameA, useA); }) \
  ROW(NEW, btHingeConstraint_btHingeConstraint_4, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB) { return new btHingeConstraint(a, b, frameA, frameB); }) \
  ROW(NEW, btHingeConstraint_btHingeConstraint_5, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB, bool useA) { return new btHingeConstraint(a, b, frameA, frameB, useA); }) \
  ROW(NEW, btHingeConstraint_btHingeConstraint_6, [](btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB, const btVector3& axisA, const btVector3& axisB) { return new btHingeConstraint(a, b, pivotA, pivotB, axisA, axisB); }) \
  ROW(NEW, btHingeConstraint_btHingeConstraint_7, [](btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB, const btVector3& axisA, const btVector3& axisB, bool useA) { return new btHingeConstraint(a, b, pivotA, pivotB, axisA, axisB, useA); }) \
  ROW(CALL, btHingeConstraint_setLimit_4, [](btHingeConstraint* h, btScalar low, btScalar high, btScalar softness, btScalar bias) { h->setLimit(low, high, softness, bias); }) \
  ROW(CALLN, btHingeConstraint_setLimit_5, 5, &btHingeConstraint::setLimit) \
  ROW(CALLN, btHingeConstraint_enableAngularMotor_3, 3, &btHingeConstraint::enableAngularMotor) \
  ROW(CALLN, btHingeConstraint_setAngularOnly_1, 1, &btHingeConstraint::setAngularOnly) \
  ROW(CALLN, btHingeConstraint_enableMotor_1, 1, &btHingeConstraint::enableMotor) \
  ROW(CALLN, btHingeConstraint_setMaxMotorImpulse_1, 1, &btHingeConstraint::setMaxMotorImpulse) \
  ROW(CALL, btHingeConstraint_setMotorTarget_2, [](btHingeConstraint* h, btScalar angle, btScalar dt) { h->setMotorTarget(angle, dt); }) \
  ROW(CALLN, btHingeConstraint_enableFeedback_1, 1, &btHingeConstraint::enableFeedback) \
  ROW(CALL, btHingeConstraint_getBreakingImpulseThreshold_0, [](const btHingeConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btHingeConstraint_setBreakingImpulseThreshold_1, 1, &btHingeConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btHingeConstraint_getParam_2, 2, &btHingeConstraint::getParam) \
  ROW(CALLN, btHingeConstraint_setParam_3, 3, &btHingeConstraint::setParam) \
  ROW(DESTROY, btHingeConstraint___destroy___0, btHingeConstraint) \
  /* btConeShapeZ */ \
  ROW(NEW, btConeShapeZ_btConeShapeZ_2, [](btScalar radius, btScalar height) { return new btConeShapeZ(radius, height); }) \
  ROW(CALLN, btConeShapeZ_setLocalScaling_1, 1, &btConeShapeZ::setLocalScaling) \
  ROW(CALL, btConeShapeZ_getLocalScaling_0, [](const btConeShapeZ* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConeShapeZ_calculateLocalInertia_2, 2, &btConeShapeZ::calculateLocalInertia) \
  ROW(DESTROY, btConeShapeZ___destroy___0, btConeShapeZ) \
  /* btConeShapeX */ \
  ROW(NEW, btConeShapeX_btConeShapeX_2, [](btScalar radius, btScalar height) { return new btConeShapeX(radius, height); }) \
  ROW(CALLN, btConeShapeX_setLocalScaling_1, 1, &btConeShapeX::setLocalScaling) \
  ROW(CALL, btConeShapeX_getLocalScaling_0, [](const btConeShapeX* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConeShapeX_calculateLocalInertia_2, 2, &btConeShapeX::calculateLocalInertia) \
  ROW(DESTROY, btConeShapeX___destroy___0, btConeShapeX) \
  /* btTriangleMesh */ \
  ROW(NEW, btTriangleMesh_btTriangleMesh_0, []() { return new btTriangleMesh(); }) \
  ROW(NEW, btTriangleMesh_btTriangleMesh_1, [](bool use32bitIndices) { return new btTriangleMesh(use32bitIndices); }) \
  ROW(NEW, btTriangleMesh_btTriangleMesh_2, [](bool use32bitIndices, bool use4componentVertices) { return new btTriangleMesh(use32bitIndices, use4componentVertices); }) \
  ROW(CALL, btTriangleMesh_addTriangle_3, [](btTriangleMesh* m, const btVector3& a, const btVector3& b, const btVector3& c) { m->addTriangle(a, b, c); }) \
  ROW(CALLN, btTriangleMesh_addTriangle_4, 4, &btTriangleMesh::addTriangle) \
  ROW(DESTROY, btTriangleMesh___destroy___0, btTriangleMesh) \
  /* btConvexHullShape */ \
  ROW(NEW, btConvexHullShape_btConvexHullShape_0, []() { return new btConvexHullShape(); }) \
  ROW(CALL, btConvexHullShape_addPoint_1, [](btConvexHullShape* h, const btVector3& p) { h->addPoint(p); }) \
  ROW(CALLN, btConvexHullShape_addPoint_2, 2, &btConvexHullShape::addPoint) \
  ROW(CALLN, btConvexHullShape_setMargin_1, 1, &btConvexHullShape::setMargin) \
  ROW(CALL, btConvexHullShape_getMargin_0, [](const btConvexHullShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btConvexHullShape_setLocalScaling_1, 1, &btConvexHullShape::setLocalScaling) \
  ROW(CALL, btConvexHullShape_getLocalScaling_0, [](const btConvexHullShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConvexHullShape_calculateLocalInertia_2, 2, &btConvexHullShape::calculateLocalInertia) \
  ROW(DESTROY, btConvexHullShape___destroy___0, btConvexHullShape)

// First expansion, at namespace scope, so each row has to become a complete declaration here, and
// whatever it declares is visible to the function below. Rows follow one another with no
// separator, so the row macro must supply any semicolon itself. It must also accept rows of
// different lengths: GET passes three arguments, while CALLN passes four because of its count.
// Commas in a lambda are harmless inside parentheses, but one placed only within braces or square
// brackets, as in a declaration of two variables or a capture list, would split the row into extra
// macro arguments.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics3(JSCGlobal& g) {
  // Second expansion of the same list, now as statements in the function body, where the context g
  // is in scope. Because both passes read one list, adding, removing or renaming a row changes
  // them together and they cannot drift apart. Statements run from top to bottom, so moving a row
  // changes the registration order. The getter lambdas take a const receiver, which selects the
  // const overload of calls such as getWorldTransform, and decltype(auto) keeps a returned
  // reference as a reference instead of decaying it to a copy. The list macro is undefined
  // afterwards, so its name can be defined again with other rows.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
