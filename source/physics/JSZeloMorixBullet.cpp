// "zeloMorixBullet": the instance and the method table. A method is either
// the same definition as a flat function (SAME: the method's name, then the
// flat function's) or a row of the flat tables' forms (JMFlatRows.h) for an
// operation no flat function performs as the method must
// (JMObjectSpecials.h). Methods run through the adapters of those rows, so
// both surfaces convert, check and refuse alike; a refusal names the method.
#include "JSZeloMorixBullet.h"

#include "JMFlatAdapterTable.h"
#include "JMFlatRows.h"
#include "JMObjectSpecials.h"
#include "JSZeloMorixBulletClass.h"

#include <atomic>

namespace zelo {

namespace {

// The current instance, or null before the first one is built and after it is destroyed. The
// constructor fills it and the destructor empties it. It does not own the object: that is deleted
// by the finalizer of its script wrapper or by deleteLeftOver. Being atomic keeps each single load
// and store whole, but it does not join the check and the creation in getInstance into one step;
// that rests on the script-thread rule in the header.
std::atomic<JSZeloMorixBullet*> g_instance{nullptr};

} // namespace

namespace object_rows {

using namespace flat;

// The method table as one list, expanded twice with different macros for SAME and ROW: once to
// declare tags, once to register. The order of entries is the order in which names are added, and
// so the order of the script object's properties. A flat name cannot be worked out from the method
// name, so both are spelled out: btCollisionWorld_addConstraint runs
// btDiscreteDynamicsWorld_addConstraint_2. Every line but the last ends in a backslash, so notes
// between rows must be block comments; a line comment would swallow the rows that follow. The
// empty lambda of btTransform_equal makes that method do no Bullet work.
#define ZELO_OBJECT_ROWS(SAME, ROW) \
  /* math values */ \
  SAME(btVector3_create, btVector3_btVector3_3) \
  SAME(btVector3_setValue, btVector3_setValue_3) \
  SAME(btVector3_x, btVector3_x_0) \
  SAME(btVector3_y, btVector3_y_0) \
  SAME(btVector3_z, btVector3_z_0) \
  SAME(btQuaternion_create, btQuaternion_btQuaternion_4) \
  SAME(btQuaternion_setValue, btQuaternion_setValue_4) \
  SAME(btQuaternion_x, btQuaternion_x_0) \
  SAME(btQuaternion_y, btQuaternion_y_0) \
  SAME(btQuaternion_z, btQuaternion_z_0) \
  SAME(btQuaternion_w, btQuaternion_w_0) \
  SAME(btTransform_create, btTransform_btTransform_0) \
  SAME(btTransform_setOrigin, btTransform_setOrigin_1) \
  SAME(btTransform_setRotation, btTransform_setRotation_1) \
  SAME(btTransform_getOrigin, btTransform_getOrigin_0) \
  SAME(btTransform_getRotation, btTransform_getRotation_0) \
  SAME(btTransform_setIdentity, btTransform_setIdentity_0) \
  ROW(CALL, btTransform_equal, [](btTransform*, const btTransform&) {}) \
  /* motion states */ \
  SAME(btMotionState_destroy, btMotionState___destroy___0) \
  ROW(NEW, zeloMotionState_create, []() { return new ZeloMotionState(); }) \
  ROW(SET, zeloMotionState_set_rigidBodyID, &ZeloMotionState::m_rigidBodyID) \
  /* collision objects */ \
  SAME(btCollisionObject_create, btCollisionObject_btCollisionObject_0) \
  SAME(btCollisionObject_setContactProcessingThreshold, btCollisionObject_setContactProcessingThreshold_1) \
  SAME(btCollisionObject_setActivationState, btCollisionObject_setActivationState_1) \
  SAME(btCollisionObject_forceActivationState, btCollisionObject_forceActivationState_1) \
  SAME(btCollisionObject_activate, btCollisionObject_activate_1) \
  ROW(CALL, btCollisionObject_isActive, kObjectIsActive) \
  SAME(btCollisionObject_setRestitution, btCollisionObject_setRestitution_1) \
  SAME(btCollisionObject_setFriction, btCollisionObject_setFriction_1) \
  SAME(btCollisionObject_setRollingFriction, btCollisionObject_setRollingFriction_1) \
  SAME(btCollisionObject_getCollisionFlags, btCollisionObject_getCollisionFlags_0) \
  SAME(btCollisionObject_setCollisionFlags, btCollisionObject_setCollisionFlags_1) \
  SAME(btCollisionObject_getWorldTransform, btCollisionObject_getWorldTransform_0) \
  SAME(btCollisionObject_setCollisionShape, btCollisionObject_setCollisionShape_1) \
  SAME(btCollisionObject_getCcdMotionThreshold, btCollisionObject_getCcdMotionThreshold_0) \
  SAME(btCollisionObject_setCcdMotionThreshold, btCollisionObject_setCcdMotionThreshold_1) \
  SAME(btCollisionObject_getCcdSweptSphereRadius, btCollisionObject_getCcdSweptSphereRadius_0) \
  SAME(btCollisionObject_setCcdSweptSphereRadius, btCollisionObject_setCcdSweptSphereRadius_1) \
  SAME(btCollisionObject_getUserIndex, btCollisionObject_getUserIndex_0) \
  SAME(btCollisionObject_setUserIndex, btCollisionObject_setUserIndex_1) \
  SAME(btCollisionObject_getActivationState, btCollisionObject_getActivationState_0) \
  SAME(btCollisionObject_setInterpolationAngularVelocity, btCollisionObject_setInterpolationAngularVelocity_1) \
  SAME(btCollisionObject_setInterpolationLinearVelocity, btCollisionObject_setInterpolationLinearVelocity_1) \
  SAME(btCollisionObject_destroy, btCollisionObject___destroy___0) \
  ROW(CALLN, btCollisionObject_setInterpolationWorldTransform, 1, &btCollisionObject::setInterpolationWorldTransform) \
  SAME(btCollisionObject_setWorldTransform, btCollisionObject_setWorldTransform_1) \
  /* ray and convex queries */ \
  ROW(SET, RayResultCallback_set_m_flags, &RayResultCallback::m_flags) \
  SAME(RayResultCallback_hasHit, RayResultCallback_hasHit_0) \
  SAME(RayResultCallback_set_m_collisionFilterGroup, RayResultCallback_set_m_collisionFilterGroup_1) \
  SAME(RayResultCallback_set_m_collisionFilterMask, RayResultCallback_set_m_collisionFilterMask_1) \
  SAME(RayResultCallback_get_m_closestHitFraction, RayResultCallback_get_m_closestHitFraction_0) \
  SAME(RayResultCallback_set_m_closestHitFraction, RayResultCallback_set_m_closestHitFraction_1) \
  SAME(RayResultCallback_get_m_collisionObject, RayResultCallback_get_m_collisionObject_0) \
  SAME(RayResultCallback_set_m_collisionObject, RayResultCallback_set_m_collisionObject_1) \
  SAME(ClosestRayResultCallback_create, ClosestRayResultCallback_ClosestRayResultCallback_2) \
  SAME(ClosestRayResultCallback_get_m_rayFromWorld, ClosestRayResultCallback_get_m_rayFromWorld_0) \
  SAME(ClosestRayResultCallback_set_m_rayFromWorld, ClosestRayResultCallback_set_m_rayFromWorld_1) \
  SAME(ClosestRayResultCallback_get_m_rayToWorld, ClosestRayResultCallback_get_m_rayToWorld_0) \
  SAME(ClosestRayResultCallback_set_m_rayToWorld, ClosestRayResultCallback_set_m_rayToWorld_1) \
  SAME(ClosestRayResultCallback_get_m_hitNormalWorld, ClosestRayResultCallback_get_m_hitNormalWorld_0) \
  SAME(ClosestRayResultCallback_get_m_hitPointWorld, ClosestRayResultCallback_get_m_hitPointWorld_0) \
  SAME(AllHitsRayResultCallback_create, AllHitsRayResultCallback_AllHitsRayResultCallback_2) \
  SAME(AllHitsRayResultCallback_get_m_rayFromWorld, AllHitsRayResultCallback_get_m_rayFromWorld_0) \
  SAME(AllHitsRayResultCallback_set_m_rayFromWorld, AllHitsRayResultCallback_set_m_rayFromWorld_1) \
  SAME(AllHitsRayResultCallback_get_m_rayToWorld, AllHitsRayResultCallback_get_m_rayToWorld_0) \
  SAME(AllHitsRayResultCallback_set_m_rayToWorld, AllHitsRayResultCallback_set_m_rayToWorld_1) \
  SAME(AllHitsRayResultCallback_get_m_hitPointWorld, AllHitsRayResultCallback_get_m_hitPointWorld_0) \
  SAME(AllHitsRayResultCallback_get_m_hitNormalWorld, AllHitsRayResultCallback_get_m_hitNormalWorld_0) \
  SAME(AllHitsRayResultCallback_get_m_collisionObjects, AllHitsRayResultCallback_get_m_collisionObjects_0) \
  SAME(AllHitsRayResultCallback_get_m_hitFractions, AllHitsRayResultCallback_get_m_hitFractions_0) \
  SAME(ConvexResultCallback_hasHit, ConvexResultCallback_hasHit_0) \
  SAME(ConvexResultCallback_set_m_collisionFilterGroup, ConvexResultCallback_set_m_collisionFilterGroup_1) \
  SAME(ConvexResultCallback_set_m_collisionFilterMask, ConvexResultCallback_set_m_collisionFilterMask_1) \
  SAME(ConvexResultCallback_get_m_closestHitFraction, ConvexResultCallback_get_m_closestHitFraction_0) \
  SAME(ConvexResultCallback_set_m_closestHitFraction, ConvexResultCallback_set_m_closestHitFraction_1) \
  SAME(ClosestConvexResultCallback_create, ClosestConvexResultCallback_ClosestConvexResultCallback_2) \
  SAME(ClosestConvexResultCallback_get_m_hitNormalWorld, ClosestConvexResultCallback_get_m_hitNormalWorld_0) \
  SAME(ClosestConvexResultCallback_get_m_hitPointWorld, ClosestConvexResultCallback_get_m_hitPointWorld_0) \
  SAME(ClosestConvexResultCallback_get_m_hitCollisionObject, ClosestConvexResultCallback_get_m_hitCollisionObject_0) \
  SAME(ClosestConvexResultCallback_set_m_hitCollisionObject, ClosestConvexResultCallback_set_m_hitCollisionObject_1) \
  SAME(AllConvexResultCallback_create, AllConvexResultCallback_AllConvexResultCallback_2) \
  SAME(AllConvexResultCallback_get_m_hitNormalWorld, AllConvexResultCallback_get_m_hitNormalWorld_0) \
  SAME(AllConvexResultCallback_get_m_hitPointWorld, AllConvexResultCallback_get_m_hitPointWorld_0) \
  SAME(AllConvexResultCallback_get_m_hitFractions, AllConvexResultCallback_get_m_hitFractions_0) \
  SAME(AllConvexResultCallback_get_m_collisionObjects, AllConvexResultCallback_get_m_collisionObjects_0) \
  SAME(btManifoldPoint_get_m_positionWorldOnA, btManifoldPoint_get_m_positionWorldOnA_0) \
  SAME(btManifoldPoint_get_m_positionWorldOnB, btManifoldPoint_get_m_positionWorldOnB_0) \
  SAME(btManifoldPoint_get_m_normalWorldOnB, btManifoldPoint_get_m_normalWorldOnB_0) \
  SAME(btManifoldPoint_getDistance, btManifoldPoint_getDistance_0) \
  ROW(FREE, tBtCollisionObjectArray_size, kSizeOfAnyArray) \
  SAME(tBtCollisionObjectArray_at, tBtCollisionObjectArray_at_1) \
  SAME(tBtCollisionObjectArray_clear, tBtCollisionObjectArray_clear_0) \
  ROW(CALL, tVector3Array_at, kVector3Element) \
  SAME(tVector3Array_clear, tVector3Array_clear_0) \
  SAME(tScalarArray_at, tScalarArray_at_1) \
  SAME(tScalarArray_clear, tScalarArray_clear_0) \
  /* shapes */ \
  SAME(btCollisionShape_getLocalScaling, btCollisionShape_getLocalScaling_0) \
  SAME(btCollisionShape_setLocalScaling, btCollisionShape_setLocalScaling_1) \
  SAME(btCollisionShape_calculateLocalInertia, btCollisionShape_calculateLocalInertia_2) \
  SAME(btCollisionShape_destroy, btCollisionShape___destroy___0) \
  SAME(btBoxShape_create, btBoxShape_btBoxShape_1) \
  SAME(btCapsuleShape_create, btCapsuleShape_btCapsuleShape_2) \
  SAME(btCapsuleShapeX_create, btCapsuleShapeX_btCapsuleShapeX_2) \
  SAME(btCapsuleShapeZ_create, btCapsuleShapeZ_btCapsuleShapeZ_2) \
  SAME(btCylinderShape_create, btCylinderShape_btCylinderShape_1) \
  SAME(btCylinderShapeX_create, btCylinderShapeX_btCylinderShapeX_1) \
  SAME(btCylinderShapeZ_create, btCylinderShapeZ_btCylinderShapeZ_1) \
  SAME(btSphereShape_create, btSphereShape_btSphereShape_1) \
  SAME(btConeShape_create, btConeShape_btConeShape_2) \
  SAME(btConeShapeX_create, btConeShapeX_btConeShapeX_2) \
  SAME(btConeShapeZ_create, btConeShapeZ_btConeShapeZ_2) \
  SAME(btStaticPlaneShape_create, btStaticPlaneShape_btStaticPlaneShape_2) \
  SAME(btGImpactShapeInterface_updateBound, btGImpactShapeInterface_updateBound_0) \
  SAME(btGImpactMeshShape_create, btGImpactMeshShape_btGImpactMeshShape_1) \
  SAME(btGImpactCollisionAlgorithm_RegisterAlgorithm, btGImpactCollisionAlgorithm_RegisterAlgorithm) \
  SAME(btCompoundShape_create, btCompoundShape_btCompoundShape_0) \
  SAME(btCompoundShape_addChildShape, btCompoundShape_addChildShape_2) \
  SAME(btCompoundShape_removeChildShapeByIndex, btCompoundShape_removeChildShapeByIndex_1) \
  SAME(btCompoundShape_getChildShape, btCompoundShape_getChildShape_1) \
  SAME(btCompoundShape_updateChildTransform, btCompoundShape_updateChildTransform_3) \
  SAME(btStridingMeshInterface_destroy, btStridingMeshInterface___destroy___0) \
  SAME(btTriangleMesh_create, btTriangleMesh_btTriangleMesh_0) \
  SAME(btTriangleMesh_addTriangle, btTriangleMesh_addTriangle_4) \
  /* collision pipeline */ \
  SAME(btDefaultCollisionConfiguration_create, btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0) \
  SAME(btDefaultCollisionConfiguration_destroy, btDefaultCollisionConfiguration___destroy___0) \
  SAME(btCollisionDispatcher_create, btCollisionDispatcher_btCollisionDispatcher_1) \
  SAME(btCollisionDispatcher_destroy, btCollisionDispatcher___destroy___0) \
  SAME(btDispatcher_getNumManifolds, btDispatcher_getNumManifolds_0) \
  SAME(btDispatcher_getManifoldByIndexInternal, btDispatcher_getManifoldByIndexInternal_1) \
  SAME(btPersistentManifold_getBody0, btPersistentManifold_getBody0_0) \
  SAME(btPersistentManifold_getBody1, btPersistentManifold_getBody1_0) \
  SAME(btPersistentManifold_getNumContacts, btPersistentManifold_getNumContacts_0) \
  SAME(btPersistentManifold_getContactPoint, btPersistentManifold_getContactPoint_1) \
  SAME(btDbvtBroadphase_create, btDbvtBroadphase_btDbvtBroadphase_0) \
  ROW(CALL, btDbvtBroadphase_getOverlappingPairCache, kAnyPairCache) \
  SAME(btDbvtBroadphase_destroy, btBroadphaseInterface___destroy___0) \
  SAME(btOverlappingPairCache_setInternalGhostPairCallback, btOverlappingPairCache_setInternalGhostPairCallback_1) \
  SAME(btSequentialImpulseConstraintSolver_create, btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0) \
  /* rigid bodies */ \
  SAME(btRigidBodyConstructionInfo_create, btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4) \
  SAME(btRigidBodyConstructionInfo_destroy, btRigidBodyConstructionInfo___destroy___0) \
  SAME(btRigidBody_create, btRigidBody_btRigidBody_1) \
  SAME(btRigidBody_setCenterOfMassTransform, btRigidBody_setCenterOfMassTransform_1) \
  SAME(btRigidBody_setSleepingThresholds, btRigidBody_setSleepingThresholds_2) \
  SAME(btRigidBody_getLinearSleepingThreshold, btRigidBody_getLinearSleepingThreshold_0) \
  SAME(btRigidBody_getAngularSleepingThreshold, btRigidBody_getAngularSleepingThreshold_0) \
  SAME(btRigidBody_setDamping, btRigidBody_setDamping_2) \
  SAME(btRigidBody_setMassProps, btRigidBody_setMassProps_2) \
  SAME(btRigidBody_setLinearFactor, btRigidBody_setLinearFactor_1) \
  SAME(btRigidBody_applyTorque, btRigidBody_applyTorque_1) \
  SAME(btRigidBody_applyForce, btRigidBody_applyForce_2) \
  SAME(btRigidBody_applyCentralForce, btRigidBody_applyCentralForce_1) \
  SAME(btRigidBody_applyTorqueImpulse, btRigidBody_applyTorqueImpulse_1) \
  SAME(btRigidBody_applyImpulse, btRigidBody_applyImpulse_2) \
  SAME(btRigidBody_applyCentralImpulse, btRigidBody_applyCentralImpulse_1) \
  SAME(btRigidBody_updateInertiaTensor, btRigidBody_updateInertiaTensor_0) \
  SAME(btRigidBody_getLinearVelocity, btRigidBody_getLinearVelocity_0) \
  SAME(btRigidBody_getAngularVelocity, btRigidBody_getAngularVelocity_0) \
  SAME(btRigidBody_setLinearVelocity, btRigidBody_setLinearVelocity_1) \
  SAME(btRigidBody_setAngularVelocity, btRigidBody_setAngularVelocity_1) \
  SAME(btRigidBody_setAngularFactor, btRigidBody_setAngularFactor_1) \
  SAME(btRigidBody_getGravity, btRigidBody_getGravity_0) \
  SAME(btRigidBody_setGravity, btRigidBody_setGravity_1) \
  SAME(btRigidBody_getTotalForce, btRigidBody_getTotalForce_0) \
  SAME(btRigidBody_getTotalTorque, btRigidBody_getTotalTorque_0) \
  SAME(btRigidBody_getFlags, btRigidBody_getFlags_0) \
  SAME(btRigidBody_setFlags, btRigidBody_setFlags_1) \
  SAME(btRigidBody_clearForces, btRigidBody_clearForces_0) \
  /* worlds */ \
  SAME(btCollisionWorld_get_m_useContinuous, btDispatcherInfo_get_m_useContinuous_0) \
  SAME(btCollisionWorld_set_m_useContinuous, btDispatcherInfo_set_m_useContinuous_1) \
  SAME(btCollisionWorld_rayTest, btCollisionWorld_rayTest_3) \
  SAME(btCollisionWorld_getDispatchInfo, btCollisionWorld_getDispatchInfo_0) \
  SAME(btCollisionWorld_addCollisionObject, btCollisionWorld_addCollisionObject_3) \
  SAME(btCollisionWorld_removeCollisionObject, btCollisionWorld_removeCollisionObject_1) \
  SAME(btCollisionWorld_convexSweepTest, btCollisionWorld_convexSweepTest_5) \
  SAME(btCollisionWorld_destroy, btCollisionWorld___destroy___0) \
  SAME(btCollisionWorld_addConstraint, btDiscreteDynamicsWorld_addConstraint_2) \
  SAME(btCollisionWorld_removeConstraint, btDiscreteDynamicsWorld_removeConstraint_1) \
  SAME(btDynamicsWorld_addAction, btDynamicsWorld_addAction_1) \
  SAME(btDynamicsWorld_removeAction, btDynamicsWorld_removeAction_1) \
  SAME(btDynamicsWorld_getSolverInfo, btDynamicsWorld_getSolverInfo_0) \
  SAME(btDiscreteDynamicsWorld_create, btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4) \
  SAME(btDiscreteDynamicsWorld_setGravity, btDiscreteDynamicsWorld_setGravity_1) \
  SAME(btDiscreteDynamicsWorld_getGravity, btDiscreteDynamicsWorld_getGravity_0) \
  SAME(btDiscreteDynamicsWorld_addRigidBody, btDiscreteDynamicsWorld_addRigidBody_3) \
  SAME(btDiscreteDynamicsWorld_removeRigidBody, btDiscreteDynamicsWorld_removeRigidBody_1) \
  ROW(CALL, btDiscreteDynamicsWorld_stepSimulation, kStepQuietly) \
  SAME(btDiscreteDynamicsWorld_clearForces, btDiscreteDynamicsWorld_clearForces_0) \
  SAME(btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution, btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution_1) \
  SAME(btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution, btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution_0) \
  /* characters and ghosts */ \
  SAME(btKinematicCharacterController_create, btKinematicCharacterController_btKinematicCharacterController_4) \
  SAME(btKinematicCharacterController_setWalkDirection, btKinematicCharacterController_setWalkDirection_1) \
  SAME(btKinematicCharacterController_setFallSpeed, btKinematicCharacterController_setFallSpeed_1) \
  SAME(btKinematicCharacterController_setJumpSpeed, btKinematicCharacterController_setJumpSpeed_1) \
  SAME(btKinematicCharacterController_setMaxSlope, btKinematicCharacterController_setMaxSlope_1) \
  SAME(btKinematicCharacterController_onGround, btKinematicCharacterController_onGround_0) \
  SAME(btKinematicCharacterController_jump, btKinematicCharacterController_jump_1) \
  SAME(btKinematicCharacterController_setGravity, btKinematicCharacterController_setGravity_1) \
  SAME(btKinematicCharacterController_destroy, btKinematicCharacterController___destroy___0) \
  SAME(btKinematicCharacterController_setUp, btKinematicCharacterController_setUp_1) \
  ROW(CALLN, btKinematicCharacterController_setStepHeight, 1, &btKinematicCharacterController::setStepHeight) \
  SAME(btPairCachingGhostObject_create, btPairCachingGhostObject_btPairCachingGhostObject_0) \
  SAME(btGhostPairCallback_create, btGhostPairCallback_btGhostPairCallback_0) \
  /* constraints */ \
  ROW(CALLN, btTypedConstraint_setEnabled, 1, &btTypedConstraint::setEnabled) \
  ROW(CALL, btTypedConstraint_setJointFeedback, kSetJointFeedback) \
  ROW(CALL, btTypedConstraint_getJointFeedback, kGetJointFeedback) \
  SAME(btTypedConstraint_enableFeedback, btTypedConstraint_enableFeedback_1) \
  ROW(CALL, btTypedConstraint_setParam, kSetParamAxisFirst) \
  ROW(CALLN, btTypedConstraint_setOverrideNumSolverIterations, 1, &btTypedConstraint::setOverrideNumSolverIterations) \
  SAME(btTypedConstraint_destroy, btTypedConstraint___destroy___0) \
  ROW(NEW, btJointFeedback_create, kNewJointFeedback) \
  ROW(DESTROY, btJointFeedback_destroy, btJointFeedback) \
  ROW(GET, btJointFeedback_getAppliedForceBodyA, &btJointFeedback::m_appliedForceBodyA) \
  ROW(GET, btJointFeedback_getAppliedForceBodyB, &btJointFeedback::m_appliedForceBodyB) \
  ROW(GET, btJointFeedback_getAppliedTorqueBodyA, &btJointFeedback::m_appliedTorqueBodyA) \
  ROW(GET, btJointFeedback_getAppliedTorqueBodyB, &btJointFeedback::m_appliedTorqueBodyB) \
  ROW(NEW, btFixedConstraint_create, kNewFixedFramesAfterBodies) \
  ROW(NEW, btGeneric6DofSpring2Constraint_create, kNewSpring2) \
  ROW(CALLN, btGeneric6DofSpring2Constraint_setAxis, 2, &btGeneric6DofSpring2Constraint::setAxis) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setLimit, kSpring2SetLimit) \
  ROW(CALL, btGeneric6DofSpring2Constraint_enableSpring, kSpring2AxisFlag<&btGeneric6DofSpring2Constraint::enableSpring>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setBounce, kSpring2AxisValue<&btGeneric6DofSpring2Constraint::setBounce>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setStiffness, kSpring2AxisLimited<&btGeneric6DofSpring2Constraint::setStiffness>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setDamping, kSpring2AxisLimited<&btGeneric6DofSpring2Constraint::setDamping>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setEquilibriumPoint, kSpring2AxisValue<&btGeneric6DofSpring2Constraint::setEquilibriumPoint>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_enableMotor, kSpring2AxisFlag<&btGeneric6DofSpring2Constraint::enableMotor>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setServo, kSpring2AxisFlag<&btGeneric6DofSpring2Constraint::setServo>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setTargetVelocity, kSpring2AxisValue<&btGeneric6DofSpring2Constraint::setTargetVelocity>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setServoTarget, kSpring2AxisValue<&btGeneric6DofSpring2Constraint::setServoTarget>) \
  ROW(CALL, btGeneric6DofSpring2Constraint_setMaxMotorForce, kSpring2AxisValue<&btGeneric6DofSpring2Constraint::setMaxMotorForce>) \
  ROW(CALLN, btGeneric6DofSpring2Constraint_setFrames, 2, &btGeneric6DofSpring2Constraint::setFrames)

// SAME entries need nothing declared: they borrow the adapter of a flat function, found by its
// name at run time. This swallows them in the first expansion, so that only the ROW entries leave
// something behind.
#define ZO_NO_TAG(...)
// First expansion, at namespace scope and ahead of addMethods, because ZO_ADD_ROW refers to a Tag_
// name for each ROW entry, such as Tag_btTransform_equal. A new ROW gets its tag from here by
// being in the list; nothing has to be declared by hand. The tag is built from the method's name,
// so a name should stand in the list once.
ZELO_OBJECT_ROWS(ZO_NO_TAG, ZF_TAG)

void addMethods(JSZeloMorixBulletClass& c) {
  // The flat functions' table serves two ends here: it makes adapters for the SAME entries, and it
  // takes a description of every method, whichever kind of entry it came from. The flat names in
  // the list must be ones it can make, since JSZeloMorixBulletClass::addMethod asks the adapter
  // for its argument count without testing it for null.
  auto& table = JMFlatAdapterTable::getInstance();
// Both names are turned into string literals, so the compiler does not notice a misspelled flat
// name; it only matters when the table is asked for it. SAME(btVector3_x, btVector3_x_0) adds the
// method "btVector3_x" with an adapter made for "btVector3_x_0", then describes
// "zeloMorixBullet.btVector3_x" with the signature of "btVector3_x_0". The prefix is joined to the
// name by the compiler, as adjacent literals are. The prefix is for the description alone:
// addMethod gets the bare name, which becomes the property name in script.
#define ZO_ADD_SAME(name, flatName) \
  c.addMethod(#name, table.make(#flatName)); \
  table.describe("zeloMorixBullet." #name, table.signatureOf(#flatName));
// The form picks the adapter template by pasting, and the rest of the row goes to it unchanged, so
// a wrong form or member fails to compile, unlike a wrong flat name. ROW(SET,
// RayResultCallback_set_m_flags, &RayResultCallback::m_flags) uses ZF_ADAPTER_SET with
// Tag_RayResultCallback_set_m_flags and that member pointer. Rows of different lengths fit because
// the tail is variadic: CALLN rows pass a number and then a member function. The adapter's call
// becomes the method, and the signature beside it in the same type describes it, so the two cannot
// drift apart.
#define ZO_ADD_ROW(form, name, ...) \
  c.addMethod(#name, makeAdapter<&ZF_ADAPTER_##form(Tag_##name, __VA_ARGS__)::call>()); \
  table.describe("zeloMorixBullet." #name, &ZF_ADAPTER_##form(Tag_##name, __VA_ARGS__)::signature);
  // Second expansion: each entry becomes two statements, which carry their own semicolons because
  // the list has none. They run from top to bottom, math values first and constraints last.
  // Without a current script context addMethod returns without adding anything, while the
  // descriptions are still handed to the table. When the object is defined again, every
  // description is handed over again under the same name.
  ZELO_OBJECT_ROWS(ZO_ADD_SAME, ZO_ADD_ROW)
#undef ZO_ADD_SAME
#undef ZO_ADD_ROW
}

#undef ZO_NO_TAG
#undef ZELO_OBJECT_ROWS

} // namespace object_rows

// Publishes the object as the current instance, which is why getInstance can return a new one
// without storing it. The constructor is private and getInstance calls it only when it has found
// no instance, so one is not meant to replace another here.
JSZeloMorixBullet::JSZeloMorixBullet() { g_instance = this; }

// Reached from two sides: the wrapper's finalizer when the script engine drops the exported
// object, and deleteLeftOver. Both depend on the pointer being emptied here, or the next
// getInstance would hand out a freed object and deleteLeftOver would free it again.
JSZeloMorixBullet::~JSZeloMorixBullet() {
  // The exchange below takes the expected value by reference and overwrites it when the comparison
  // fails, so it needs a variable of its own; `this` cannot be passed for that.
  JSZeloMorixBullet* self = this;
  // Empties the pointer only while it still holds this object. If it held another instance, the
  // exchange would fail and leave that one published, where a plain store of null would lose it.
  // The result is not needed: in both cases the pointer no longer refers to the object being
  // destroyed.
  g_instance.compare_exchange_strong(self, nullptr);
}

// Never returns null: the instance is built on first use, and built anew when the earlier one has
// been destroyed. The caller gets a plain pointer and must not delete it. It should not be kept
// for long either, since the object goes away with its script wrapper once it has been exported.
JSZeloMorixBullet* JSZeloMorixBullet::getInstance() {
  // Loaded once into a local, so that the test and the returned value are the same pointer even if
  // the shared one changes in between.
  JSZeloMorixBullet* instance = g_instance.load();
  // The new object looks dropped on the floor but is not: its constructor has already stored it in
  // g_instance, so the next call finds it there.
  return instance ? instance : new JSZeloMorixBullet();
}

// Deletes the instance if one is still published, for example one that was created but never
// exported and so has no wrapper whose finalizer would do it. When the finalizer came first the
// pointer is already null, and deleting null does nothing; a second call in a row is harmless for
// the same reason. A later getInstance builds a new object, so this belongs after the last use.
void JSZeloMorixBullet::deleteLeftOver() { delete g_instance.load(); }

// Needs a current script context: without one, both steps below return without a word and script
// sees no object. The instance must be non-null and not yet have a script object, or the export is
// skipped. From a successful export on, the instance belongs to its wrapper, whose finalizer
// deletes it.
void JSZeloMorixBullet::defineJSObject(JSZeloMorixBullet* instance) {
  // One class object serves the whole process, while its method maps are filled for one script
  // context and emptied by its reset. That is why the methods are added on each definition and not
  // once at startup.
  auto& c = JSZeloMorixBulletClass::getInstance();
  // Has to come before the export. The export reads the names collected so far and defines one
  // property for each; a method added afterwards would have a native function but no property
  // through which script could reach it. Names that are already present are skipped, so the first
  // registration stands.
  object_rows::addMethods(c);
  // The name becomes the property on the global object and the source name of the script that
  // builds the object. It is the same text as the prefix in the descriptions above, so the two
  // should change together or the descriptions would name an object script does not know.
  c.exportObject("zeloMorixBullet", instance);
}

} // namespace zelo
