// Flat physics functions, part 4 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// Keeps the rows in one place so that the two expansions below work from the same names in the
// same order. The number ending a row name counts the arguments after the object:
// btVector4_setValue_4 takes the vector plus x, y, z and w, and a CALLN row repeats that count as
// its own field. The trailing backslashes join the list into one line, so the type headings must
// be block comments; a // comment would swallow the rows after it. Commas in a lambda must stay
// inside parentheses, because braces do not stop the preprocessor from splitting macro arguments
// there.
#define ZELO_FLAT_ROWS(ROW) \
  /* btVehicleTuning */ \
  ROW(NEW, btVehicleTuning_btVehicleTuning_0, []() { return new btVehicleTuning(); }) \
  ROW(GET, btVehicleTuning_get_m_suspensionStiffness_0, &btVehicleTuning::m_suspensionStiffness) \
  ROW(SET, btVehicleTuning_set_m_suspensionStiffness_1, &btVehicleTuning::m_suspensionStiffness) \
  ROW(GET, btVehicleTuning_get_m_suspensionCompression_0, &btVehicleTuning::m_suspensionCompression) \
  ROW(SET, btVehicleTuning_set_m_suspensionCompression_1, &btVehicleTuning::m_suspensionCompression) \
  ROW(GET, btVehicleTuning_get_m_suspensionDamping_0, &btVehicleTuning::m_suspensionDamping) \
  ROW(SET, btVehicleTuning_set_m_suspensionDamping_1, &btVehicleTuning::m_suspensionDamping) \
  ROW(GET, btVehicleTuning_get_m_maxSuspensionTravelCm_0, &btVehicleTuning::m_maxSuspensionTravelCm) \
  ROW(SET, btVehicleTuning_set_m_maxSuspensionTravelCm_1, &btVehicleTuning::m_maxSuspensionTravelCm) \
  ROW(GET, btVehicleTuning_get_m_frictionSlip_0, &btVehicleTuning::m_frictionSlip) \
  ROW(SET, btVehicleTuning_set_m_frictionSlip_1, &btVehicleTuning::m_frictionSlip) \
  ROW(GET, btVehicleTuning_get_m_maxSuspensionForce_0, &btVehicleTuning::m_maxSuspensionForce) \
  ROW(SET, btVehicleTuning_set_m_maxSuspensionForce_1, &btVehicleTuning::m_maxSuspensionForce) \
  /* btGImpactMeshShape */ \
  ROW(NEW, btGImpactMeshShape_btGImpactMeshShape_1, [](btStridingMeshInterface& mesh) { return new btGImpactMeshShape(&mesh); }) \
  ROW(CALLN, btGImpactMeshShape_setLocalScaling_1, 1, &btGImpactMeshShape::setLocalScaling) \
  ROW(CALL, btGImpactMeshShape_getLocalScaling_0, [](const btGImpactMeshShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btGImpactMeshShape_calculateLocalInertia_2, 2, &btGImpactMeshShape::calculateLocalInertia) \
  ROW(CALL, btGImpactMeshShape_updateBound_0, [](btGImpactMeshShape* o) { kUpdateBound(o); }) \
  ROW(DESTROY, btGImpactMeshShape___destroy___0, btGImpactMeshShape) \
  /* btDefaultMotionState */ \
  ROW(NEW, btDefaultMotionState_btDefaultMotionState_0, []() { return new btDefaultMotionState(); }) \
  ROW(NEW, btDefaultMotionState_btDefaultMotionState_1, [](const btTransform& start) { return new btDefaultMotionState(start); }) \
  ROW(NEW, btDefaultMotionState_btDefaultMotionState_2, [](const btTransform& start, const btTransform& centerOfMassOffset) { return new btDefaultMotionState(start, centerOfMassOffset); }) \
  ROW(CALLN, btDefaultMotionState_getWorldTransform_1, 1, &btDefaultMotionState::getWorldTransform) \
  ROW(CALLN, btDefaultMotionState_setWorldTransform_1, 1, &btDefaultMotionState::setWorldTransform) \
  ROW(GET, btDefaultMotionState_get_m_graphicsWorldTrans_0, &btDefaultMotionState::m_graphicsWorldTrans) \
  ROW(SET, btDefaultMotionState_set_m_graphicsWorldTrans_1, &btDefaultMotionState::m_graphicsWorldTrans) \
  ROW(DESTROY, btDefaultMotionState___destroy___0, btDefaultMotionState) \
  /* btWheelInfo */ \
  ROW(NEW, btWheelInfo_btWheelInfo_1, [](btWheelInfoConstructionInfo& info) { return new btWheelInfo(info); }) \
  ROW(CALL, btWheelInfo_getSuspensionRestLength_0, [](const btWheelInfo* o) -> decltype(auto) { return o->getSuspensionRestLength(); }) \
  ROW(CALLN, btWheelInfo_updateWheel_2, 2, &btWheelInfo::updateWheel) \
  ROW(GET, btWheelInfo_get_m_suspensionStiffness_0, &btWheelInfo::m_suspensionStiffness) \
  ROW(SET, btWheelInfo_set_m_suspensionStiffness_1, &btWheelInfo::m_suspensionStiffness) \
  ROW(GET, btWheelInfo_get_m_frictionSlip_0, &btWheelInfo::m_frictionSlip) \
  ROW(SET, btWheelInfo_set_m_frictionSlip_1, &btWheelInfo::m_frictionSlip) \
  ROW(GET, btWheelInfo_get_m_engineForce_0, &btWheelInfo::m_engineForce) \
  ROW(SET, btWheelInfo_set_m_engineForce_1, &btWheelInfo::m_engineForce) \
  ROW(GET, btWheelInfo_get_m_rollInfluence_0, &btWheelInfo::m_rollInfluence) \
  ROW(SET, btWheelInfo_set_m_rollInfluence_1, &btWheelInfo::m_rollInfluence) \
  ROW(GET, btWheelInfo_get_m_suspensionRestLength1_0, &btWheelInfo::m_suspensionRestLength1) \
  ROW(SET, btWheelInfo_set_m_suspensionRestLength1_1, &btWheelInfo::m_suspensionRestLength1) \
  ROW(GET, btWheelInfo_get_m_wheelsRadius_0, &btWheelInfo::m_wheelsRadius) \
  ROW(SET, btWheelInfo_set_m_wheelsRadius_1, &btWheelInfo::m_wheelsRadius) \
  ROW(GET, btWheelInfo_get_m_wheelsDampingCompression_0, &btWheelInfo::m_wheelsDampingCompression) \
  ROW(SET, btWheelInfo_set_m_wheelsDampingCompression_1, &btWheelInfo::m_wheelsDampingCompression) \
  ROW(GET, btWheelInfo_get_m_wheelsDampingRelaxation_0, &btWheelInfo::m_wheelsDampingRelaxation) \
  ROW(SET, btWheelInfo_set_m_wheelsDampingRelaxation_1, &btWheelInfo::m_wheelsDampingRelaxation) \
  ROW(GET, btWheelInfo_get_m_steering_0, &btWheelInfo::m_steering) \
  ROW(SET, btWheelInfo_set_m_steering_1, &btWheelInfo::m_steering) \
  ROW(GET, btWheelInfo_get_m_maxSuspensionForce_0, &btWheelInfo::m_maxSuspensionForce) \
  ROW(SET, btWheelInfo_set_m_maxSuspensionForce_1, &btWheelInfo::m_maxSuspensionForce) \
  ROW(GET, btWheelInfo_get_m_maxSuspensionTravelCm_0, &btWheelInfo::m_maxSuspensionTravelCm) \
  ROW(SET, btWheelInfo_set_m_maxSuspensionTravelCm_1, &btWheelInfo::m_maxSuspensionTravelCm) \
  ROW(GET, btWheelInfo_get_m_wheelsSuspensionForce_0, &btWheelInfo::m_wheelsSuspensionForce) \
  ROW(SET, btWheelInfo_set_m_wheelsSuspensionForce_1, &btWheelInfo::m_wheelsSuspensionForce) \
  ROW(GET, btWheelInfo_get_m_bIsFrontWheel_0, &btWheelInfo::m_bIsFrontWheel) \
  ROW(SET, btWheelInfo_set_m_bIsFrontWheel_1, &btWheelInfo::m_bIsFrontWheel) \
  ROW(GET, btWheelInfo_get_m_raycastInfo_0, &btWheelInfo::m_raycastInfo) \
  ROW(SET, btWheelInfo_set_m_raycastInfo_1, &btWheelInfo::m_raycastInfo) \
  ROW(GET, btWheelInfo_get_m_chassisConnectionPointCS_0, &btWheelInfo::m_chassisConnectionPointCS) \
  ROW(SET, btWheelInfo_set_m_chassisConnectionPointCS_1, &btWheelInfo::m_chassisConnectionPointCS) \
  ROW(GET, btWheelInfo_get_m_worldTransform_0, &btWheelInfo::m_worldTransform) \
  ROW(SET, btWheelInfo_set_m_worldTransform_1, &btWheelInfo::m_worldTransform) \
  ROW(GET, btWheelInfo_get_m_wheelDirectionCS_0, &btWheelInfo::m_wheelDirectionCS) \
  ROW(SET, btWheelInfo_set_m_wheelDirectionCS_1, &btWheelInfo::m_wheelDirectionCS) \
  ROW(GET, btWheelInfo_get_m_wheelAxleCS_0, &btWheelInfo::m_wheelAxleCS) \
  ROW(SET, btWheelInfo_set_m_wheelAxleCS_1, &btWheelInfo::m_wheelAxleCS) \
  ROW(GET, btWheelInfo_get_m_rotation_0, &btWheelInfo::m_rotation) \
  ROW(SET, btWheelInfo_set_m_rotation_1, &btWheelInfo::m_rotation) \
  ROW(GET, btWheelInfo_get_m_deltaRotation_0, &btWheelInfo::m_deltaRotation) \
  ROW(SET, btWheelInfo_set_m_deltaRotation_1, &btWheelInfo::m_deltaRotation) \
  ROW(GET, btWheelInfo_get_m_brake_0, &btWheelInfo::m_brake) \
  ROW(SET, btWheelInfo_set_m_brake_1, &btWheelInfo::m_brake) \
  ROW(GET, btWheelInfo_get_m_clippedInvContactDotSuspension_0, &btWheelInfo::m_clippedInvContactDotSuspension) \
  ROW(SET, btWheelInfo_set_m_clippedInvContactDotSuspension_1, &btWheelInfo::m_clippedInvContactDotSuspension) \
  ROW(GET, btWheelInfo_get_m_suspensionRelativeVelocity_0, &btWheelInfo::m_suspensionRelativeVelocity) \
  ROW(SET, btWheelInfo_set_m_suspensionRelativeVelocity_1, &btWheelInfo::m_suspensionRelativeVelocity) \
  ROW(GET, btWheelInfo_get_m_skidInfo_0, &btWheelInfo::m_skidInfo) \
  ROW(SET, btWheelInfo_set_m_skidInfo_1, &btWheelInfo::m_skidInfo) \
  ROW(DESTROY, btWheelInfo___destroy___0, btWheelInfo) \
  /* btVector4 */ \
  ROW(NEW, btVector4_btVector4_0, []() { return new btVector4(0, 0, 0, 0); }) \
  ROW(NEW, btVector4_btVector4_4, [](btScalar x, btScalar y, btScalar z, btScalar w) { return new btVector4(x, y, z, w); }) \
  ROW(CALL, btVector4_w_0, [](const btVector4* o) -> decltype(auto) { return o->w(); }) \
  ROW(CALL, btVector4_setValue_4, [](btVector4* v, btScalar x, btScalar y, btScalar z, btScalar w) { v->setValue(x, y, z, w); }) \
  ROW(CALL, btVector4_length_0, [](const btVector4* o) -> decltype(auto) { return o->length(); }) \
  ROW(CALL, btVector4_x_0, [](const btVector4* o) -> decltype(auto) { return o->x(); }) \
  ROW(CALL, btVector4_y_0, [](const btVector4* o) -> decltype(auto) { return o->y(); }) \
  ROW(CALL, btVector4_z_0, [](const btVector4* o) -> decltype(auto) { return o->z(); }) \
  ROW(CALLN, btVector4_setX_1, 1, &btVector4::setX) \
  ROW(CALLN, btVector4_setY_1, 1, &btVector4::setY) \
  ROW(CALLN, btVector4_setZ_1, 1, &btVector4::setZ) \
  ROW(CALL, btVector4_normalize_0, [](btVector4* o) -> decltype(auto) { return o->normalize(); }) \
  ROW(CALLN, btVector4_rotate_2, 2, &btVector4::rotate) \
  ROW(CALLN, btVector4_dot_1, 1, &btVector4::dot) \
  ROW(CALL, btVector4_op_mul_1, [](btVector4* a, btScalar s) { *a *= s; return a; }) \
  ROW(CALL, btVector4_op_add_1, [](btVector4* a, const btVector3& b) { *a += b; return a; }) \
  ROW(CALL, btVector4_op_sub_1, [](btVector4* a, const btVector3& b) { *a -= b; return a; }) \
  ROW(DESTROY, btVector4___destroy___0, btVector4) \
  /* btDefaultCollisionConstructionInfo */ \
  ROW(NEW, btDefaultCollisionConstructionInfo_btDefaultCollisionConstructionInfo_0, []() { return new btDefaultCollisionConstructionInfo(); }) \
  ROW(DESTROY, btDefaultCollisionConstructionInfo___destroy___0, btDefaultCollisionConstructionInfo) \
  /* btVehicleRaycasterResult */ \
  ROW(GET, btVehicleRaycasterResult_get_m_hitPointInWorld_0, &btVehicleRaycasterResult::m_hitPointInWorld) \
  ROW(SET, btVehicleRaycasterResult_set_m_hitPointInWorld_1, &btVehicleRaycasterResult::m_hitPointInWorld) \
  ROW(GET, btVehicleRaycasterResult_get_m_hitNormalInWorld_0, &btVehicleRaycasterResult::m_hitNormalInWorld) \
  ROW(SET, btVehicleRaycasterResult_set_m_hitNormalInWorld_1, &btVehicleRaycasterResult::m_hitNormalInWorld) \
  ROW(GET, btVehicleRaycasterResult_get_m_distFraction_0, &btVehicleRaycasterResult::m_distFraction) \
  ROW(SET, btVehicleRaycasterResult_set_m_distFraction_1, &btVehicleRaycasterResult::m_distFraction) \
  ROW(DESTROY, btVehicleRaycasterResult___destroy___0, btVehicleRaycasterResult) \
  /* btConstraintSolver */ \
  ROW(DESTROY, btConstraintSolver___destroy___0, btConstraintSolver) \
  /* btRaycastVehicle */ \
  ROW(NEW, btRaycastVehicle_btRaycastVehicle_3, kNewVehicle) \
  ROW(CALL, btRaycastVehicle_applyEngineForce_2, kApplyEngineForce) \
  ROW(CALL, btRaycastVehicle_setSteeringValue_2, kSetSteeringValue) \
  ROW(CALL, btRaycastVehicle_getWheelTransformWS_1, kGetWheelTransform) \
  ROW(CALL, btRaycastVehicle_updateWheelTransform_2, kUpdateWheelTransform) \
  ROW(CALL, btRaycastVehicle_addWheel_7, kAddWheel) \
  ROW(CALL, btRaycastVehicle_getNumWheels_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getNumWheels(); }) \
  ROW(CALL, btRaycastVehicle_getRigidBody_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getRigidBody(); }) \
  ROW(CALL, btRaycastVehicle_getWheelInfo_1, kGetWheelInfo) \
  ROW(CALL, btRaycastVehicle_setBrake_2, kSetBrake) \
  ROW(CALL, btRaycastVehicle_setCoordinateSystem_3, kSetCoordinateSystem) \
  ROW(CALL, btRaycastVehicle_getCurrentSpeedKmHour_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getCurrentSpeedKmHour(); }) \
  ROW(CALL, btRaycastVehicle_getChassisWorldTransform_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getChassisWorldTransform(); }) \
  ROW(CALLN, btRaycastVehicle_rayCast_1, 1, &btRaycastVehicle::rayCast) \
  ROW(CALLN, btRaycastVehicle_updateVehicle_1, 1, &btRaycastVehicle::updateVehicle) \
  ROW(CALL, btRaycastVehicle_resetSuspension_0, [](btRaycastVehicle* o) -> decltype(auto) { return o->resetSuspension(); }) \
  ROW(CALL, btRaycastVehicle_getSteeringValue_1, kGetSteeringValue) \
  ROW(CALL, btRaycastVehicle_updateWheelTransformsWS_1, [](btRaycastVehicle* v, btWheelInfo& wheel) { v->updateWheelTransformsWS(wheel); }) \
  ROW(CALLN, btRaycastVehicle_updateWheelTransformsWS_2, 2, &btRaycastVehicle::updateWheelTransformsWS) \
  ROW(CALLN, btRaycastVehicle_setPitchControl_1, 1, &btRaycastVehicle::setPitchControl) \
  ROW(CALLN, btRaycastVehicle_updateSuspension_1, 1, &btRaycastVehicle::updateSuspension) \
  ROW(CALL, btRaycastVehicle_updateFriction_1, kUpdateFriction) \
  ROW(CALL, btRaycastVehicle_getRightAxis_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getRightAxis(); }) \
  ROW(CALL, btRaycastVehicle_getUpAxis_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getUpAxis(); }) \
  ROW(CALL, btRaycastVehicle_getForwardAxis_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getForwardAxis(); }) \
  ROW(CALL, btRaycastVehicle_getForwardVector_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getForwardVector(); }) \
  ROW(CALL, btRaycastVehicle_getUserConstraintType_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getUserConstraintType(); }) \
  ROW(CALLN, btRaycastVehicle_setUserConstraintType_1, 1, &btRaycastVehicle::setUserConstraintType) \
  ROW(CALLN, btRaycastVehicle_setUserConstraintId_1, 1, &btRaycastVehicle::setUserConstraintId) \
  ROW(CALL, btRaycastVehicle_getUserConstraintId_0, [](const btRaycastVehicle* o) -> decltype(auto) { return o->getUserConstraintId(); }) \
  ROW(CALLN, btRaycastVehicle_updateAction_2, 2, &btRaycastVehicle::updateAction) \
  ROW(DESTROY, btRaycastVehicle___destroy___0, btRaycastVehicle) \
  /* tVector3Array */ \
  ROW(CALL, tVector3Array_size_0, [](const tVector3Array* o) -> decltype(auto) { return o->size(); }) \
  ROW(CALL, tVector3Array_at_1, kVector3At) \
  ROW(CALL, tVector3Array_clear_0, kClearArray<tVector3Array>) \
  ROW(CALL, tVector3Array_push_back_1, kPushBackVector) \
  ROW(CALL, tVector3Array_pop_back_0, kPopBack<tVector3Array>) \
  ROW(DESTROY, tVector3Array___destroy___0, tVector3Array) \
  /* btCylinderShapeX */ \
  ROW(NEW, btCylinderShapeX_btCylinderShapeX_1, [](const btVector3& halfExtents) { return new btCylinderShapeX(halfExtents); }) \
  ROW(CALLN, btCylinderShapeX_setMargin_1, 1, &btCylinderShapeX::setMargin) \
  ROW(CALL, btCylinderShapeX_getMargin_0, [](const btCylinderShapeX* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btCylinderShapeX_setLocalScaling_1, 1, &btCylinderShapeX::setLocalScaling) \
  ROW(CALL, btCylinderShapeX_getLocalScaling_0, [](const btCylinderShapeX* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCylinderShapeX_calculateLocalInertia_2, 2, &btCylinderShapeX::calculateLocalInertia) \
  ROW(DESTROY, btCylinderShapeX___destroy___0, btCylinderShapeX) \
  /* btCylinderShapeZ */ \
  ROW(NEW, btCylinderShapeZ_btCylinderShapeZ_1, [](const btVector3& halfExtents) { return new btCylinderShapeZ(halfExtents); }) \
  ROW(CALLN, btCylinderShapeZ_setMargin_1, 1, &btCylinderShapeZ::setMargin) \
  ROW(CALL, btCylinderShapeZ_getMargin_0, [](const btCylinderShapeZ* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btCylinderShapeZ_setLocalScaling_1, 1, &btCylinderShapeZ::setLocalScaling) \
  ROW(CALL, btCylinderShapeZ_getLocalScaling_0, [](const btCylinderShapeZ* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCylinderShapeZ_calculateLocalInertia_2, 2, &btCylinderShapeZ::calculateLocalInertia) \
  ROW(DESTROY, btCylinderShapeZ___destroy___0, btCylinderShapeZ) \
  /* btSequentialImpulseConstraintSolver */ \
  ROW(NEW, btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0, []() { return new btSequentialImpulseConstraintSolver(); }) \
  ROW(DESTROY, btSequentialImpulseConstraintSolver___destroy___0, btSequentialImpulseConstraintSolver) \
  /* RaycastInfo */ \
  ROW(GET, RaycastInfo_get_m_contactNormalWS_0, &RaycastInfo::m_contactNormalWS) \
  ROW(SET, RaycastInfo_set_m_contactNormalWS_1, &RaycastInfo::m_contactNormalWS) \
  ROW(GET, RaycastInfo_get_m_contactPointWS_0, &RaycastInfo::m_contactPointWS) \
  ROW(SET, RaycastInfo_set_m_contactPointWS_1, &RaycastInfo::m_contactPointWS) \
  ROW(GET, RaycastInfo_get_m_suspensionLength_0, &RaycastInfo::m_suspensionLength) \
  ROW(SET, RaycastInfo_set_m_suspensionLength_1, &RaycastInfo::m_suspensionLength) \
  ROW(GET, RaycastInfo_get_m_hardPointWS_0, &RaycastInfo::m_hardPointWS) \
  ROW(SET, RaycastInfo_set_m_hardPointWS_1, &RaycastInfo::m_hardPointWS) \
  ROW(GET, RaycastInfo_get_m_wheelDirectionWS_0, &RaycastInfo::m_wheelDirectionWS) \
  ROW(SET, RaycastInfo_set_m_wheelDirectionWS_1, &RaycastInfo::m_wheelDirectionWS) \
  ROW(GET, RaycastInfo_get_m_wheelAxleWS_0, &RaycastInfo::m_wheelAxleWS) \
  ROW(SET, RaycastInfo_set_m_wheelAxleWS_1, &RaycastInfo::m_wheelAxleWS) \
  ROW(GET, RaycastInfo_get_m_isInContact_0, &RaycastInfo::m_isInContact) \
  ROW(SET, RaycastInfo_set_m_isInContact_1, &RaycastInfo::m_isInContact) \
  ROW(GET, RaycastInfo_get_m_groundObject_0, &RaycastInfo::m_groundObject) \
  ROW(CALL, RaycastInfo_set_m_groundObject_1, kSetGroundObject) \
  ROW(DESTROY, RaycastInfo___destroy___0, RaycastInfo) \
  /* btHeightfieldTerrainShape */ \
  ROW(NEW, btHeightfieldTerrainShape_btHeightfieldTerrainShape_9, kNewHeightfield) \
  ROW(CALLN, btHeightfieldTerrainShape_setMargin_1, 1, &btHeightfieldTerrainShape::setMargin) \
  ROW(CALL, btHeightfieldTerrainShape_getMargin_0, [](const btHeightfieldTerrainShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btHeightfieldTerrainShape_setLocalScaling_1, 1, &btHeightfieldTerrainShape::setLocalScaling) \
  ROW(CALL, btHeightfieldTerrainShape_getLocalScaling_0, [](const btHeightfieldTerrainShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btHeightfieldTerrainShape_calculateLocalInertia_2, 2, &btHeightfieldTerrainShape::calculateLocalInertia) \
  ROW(DESTROY, btHeightfieldTerrainShape___destroy___0, btHeightfieldTerrainShape)

// Replaces ROW with ZF_TAG, so the brake getter becomes ZF_TAG(GET, btWheelInfo_get_m_brake_0,
// &btWheelInfo::m_brake). Nothing separates the rows at namespace scope, so each expansion must be
// complete by itself. decltype(auto) in the getter lambdas keeps a returned reference as a
// reference, where a plain lambda would return a copy. updateWheelTransformsWS_1 needs a lambda
// because a member pointer loses Bullet's default for the second argument; the _2 form passes
// both. op_mul, op_add and op_sub change the left vector and return that same pointer: an x of 3
// multiplied by 2 leaves 6 in the original.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics4(JSCGlobal& g) {
  // Expands the same rows inside the function body, from the btVehicleTuning constructor down to
  // the btHeightfieldTerrainShape destroy row, so moving a row also moves its place here. No row
  // mentions g, so only ZF_REGISTER can use it, and the parameter name must agree with that macro.
  // The list must still be defined at this point, which is why the #undef comes after the
  // function. btVector4_0 passes four zeros because Bullet's own default constructor leaves the
  // components unset. The btGImpactMeshShape constructor passes the mesh's address and the shape
  // keeps that pointer, so the mesh must outlive the shape.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
