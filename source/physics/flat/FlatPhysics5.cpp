// Flat physics functions, part 5 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// Overloads become separate rows told apart by argument count: stepSimulation_1, _2 and _3 each
// have their own helper. The world is released through a FREE row, which names the function
// kDestroyWorld, while DESTROY rows name a type. getPairCache and getGhostObject cast const away
// because Bullet declares them only as non-const; getOrigin and getBasis exist in both forms, and
// the const pointer in their lambdas picks the read-only one. The two-argument
// btBvhTriangleMeshShape row calls the same kNewBvhMesh as the three-argument row with true as the
// last value, so a change to that helper affects both.
#define ZELO_FLAT_ROWS(ROW) \
  /* btDiscreteDynamicsWorld */ \
  ROW(NEW, btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4, kNewWorld) \
  ROW(CALLN, btDiscreteDynamicsWorld_setGravity_1, 1, &btDiscreteDynamicsWorld::setGravity) \
  ROW(CALL, btDiscreteDynamicsWorld_getGravity_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getGravity(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_addRigidBody_1, kAddBody1) \
  ROW(CALL, btDiscreteDynamicsWorld_addRigidBody_3, kAddBody3) \
  ROW(CALL, btDiscreteDynamicsWorld_removeRigidBody_1, kRemoveBody) \
  ROW(CALL, btDiscreteDynamicsWorld_addConstraint_1, kAddConstraint1) \
  ROW(CALL, btDiscreteDynamicsWorld_addConstraint_2, kAddConstraint2) \
  ROW(CALL, btDiscreteDynamicsWorld_removeConstraint_1, kRemoveConstraint) \
  ROW(CALL, btDiscreteDynamicsWorld_stepSimulation_1, kStep1) \
  ROW(CALL, btDiscreteDynamicsWorld_stepSimulation_2, kStep2) \
  ROW(CALL, btDiscreteDynamicsWorld_stepSimulation_3, kStep3) \
  ROW(CALL, btDiscreteDynamicsWorld_clearForces_0, [](btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->clearForces(); }) \
  ROW(CALLN, btDiscreteDynamicsWorld_setApplySpeculativeContactRestitution_1, 1, &btDiscreteDynamicsWorld::setApplySpeculativeContactRestitution) \
  ROW(CALL, btDiscreteDynamicsWorld_getApplySpeculativeContactRestitution_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getApplySpeculativeContactRestitution(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_getDispatcher_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getDispatcher(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_rayTest_3, kRayTest) \
  ROW(CALL, btDiscreteDynamicsWorld_getPairCache_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return const_cast<btDiscreteDynamicsWorld*>(o)->getPairCache(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_getDispatchInfo_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getDispatchInfo(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_addCollisionObject_1, kAddObject1) \
  ROW(CALL, btDiscreteDynamicsWorld_addCollisionObject_2, kAddObject2) \
  ROW(CALL, btDiscreteDynamicsWorld_addCollisionObject_3, kAddObject3) \
  ROW(CALL, btDiscreteDynamicsWorld_removeCollisionObject_1, kRemoveObject) \
  ROW(CALL, btDiscreteDynamicsWorld_getBroadphase_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getBroadphase(); }) \
  ROW(CALL, btDiscreteDynamicsWorld_convexSweepTest_5, kConvexSweepTest) \
  ROW(CALL, btDiscreteDynamicsWorld_contactPairTest_3, kContactPairTest) \
  ROW(CALL, btDiscreteDynamicsWorld_contactTest_2, kContactTest) \
  ROW(CALL, btDiscreteDynamicsWorld_updateSingleAabb_1, kUpdateSingleAabb) \
  ROW(CALL, btDiscreteDynamicsWorld_addAction_1, kAddAction) \
  ROW(CALL, btDiscreteDynamicsWorld_removeAction_1, kRemoveAction) \
  ROW(CALL, btDiscreteDynamicsWorld_getSolverInfo_0, [](const btDiscreteDynamicsWorld* o) -> decltype(auto) { return o->getSolverInfo(); }) \
  ROW(FREE, btDiscreteDynamicsWorld___destroy___0, kDestroyWorld) \
  /* btGhostPairCallback */ \
  ROW(NEW, btGhostPairCallback_btGhostPairCallback_0, []() { return new btGhostPairCallback(); }) \
  ROW(DESTROY, btGhostPairCallback___destroy___0, btGhostPairCallback) \
  /* btOverlappingPairCallback */ \
  ROW(DESTROY, btOverlappingPairCallback___destroy___0, btOverlappingPairCallback) \
  /* btKinematicCharacterController */ \
  ROW(NEW, btKinematicCharacterController_btKinematicCharacterController_4, kNewCharacter) \
  ROW(CALLN, btKinematicCharacterController_setUp_1, 1, &btKinematicCharacterController::setUp) \
  ROW(CALLN, btKinematicCharacterController_setWalkDirection_1, 1, &btKinematicCharacterController::setWalkDirection) \
  ROW(CALLN, btKinematicCharacterController_setVelocityForTimeInterval_2, 2, &btKinematicCharacterController::setVelocityForTimeInterval) \
  ROW(CALLN, btKinematicCharacterController_warp_1, 1, &btKinematicCharacterController::warp) \
  ROW(CALL, btKinematicCharacterController_preStep_1, kPreStep) \
  ROW(CALL, btKinematicCharacterController_playerStep_2, kPlayerStep) \
  ROW(CALLN, btKinematicCharacterController_setFallSpeed_1, 1, &btKinematicCharacterController::setFallSpeed) \
  ROW(CALLN, btKinematicCharacterController_setJumpSpeed_1, 1, &btKinematicCharacterController::setJumpSpeed) \
  ROW(CALLN, btKinematicCharacterController_setMaxJumpHeight_1, 1, &btKinematicCharacterController::setMaxJumpHeight) \
  ROW(CALL, btKinematicCharacterController_canJump_0, [](const btKinematicCharacterController* o) -> decltype(auto) { return o->canJump(); }) \
  ROW(CALLN, btKinematicCharacterController_jump_1, 1, &btKinematicCharacterController::jump) \
  ROW(CALLN, btKinematicCharacterController_setGravity_1, 1, &btKinematicCharacterController::setGravity) \
  ROW(CALL, btKinematicCharacterController_getGravity_0, [](const btKinematicCharacterController* o) -> decltype(auto) { return o->getGravity(); }) \
  ROW(CALLN, btKinematicCharacterController_setMaxSlope_1, 1, &btKinematicCharacterController::setMaxSlope) \
  ROW(CALL, btKinematicCharacterController_getMaxSlope_0, [](const btKinematicCharacterController* o) -> decltype(auto) { return o->getMaxSlope(); }) \
  ROW(CALL, btKinematicCharacterController_getGhostObject_0, [](const btKinematicCharacterController* o) -> decltype(auto) { return const_cast<btKinematicCharacterController*>(o)->getGhostObject(); }) \
  ROW(CALLN, btKinematicCharacterController_setUseGhostSweepTest_1, 1, &btKinematicCharacterController::setUseGhostSweepTest) \
  ROW(CALL, btKinematicCharacterController_onGround_0, [](const btKinematicCharacterController* o) -> decltype(auto) { return o->onGround(); }) \
  ROW(CALLN, btKinematicCharacterController_setUpInterpolate_1, 1, &btKinematicCharacterController::setUpInterpolate) \
  ROW(CALL, btKinematicCharacterController_updateAction_2, kCharacterUpdateAction) \
  ROW(DESTROY, btKinematicCharacterController___destroy___0, btKinematicCharacterController) \
  /* btStaticPlaneShape */ \
  ROW(NEW, btStaticPlaneShape_btStaticPlaneShape_2, [](const btVector3& normal, btScalar constant) { return new btStaticPlaneShape(normal, constant); }) \
  ROW(CALLN, btStaticPlaneShape_setLocalScaling_1, 1, &btStaticPlaneShape::setLocalScaling) \
  ROW(CALL, btStaticPlaneShape_getLocalScaling_0, [](const btStaticPlaneShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btStaticPlaneShape_calculateLocalInertia_2, 2, &btStaticPlaneShape::calculateLocalInertia) \
  ROW(DESTROY, btStaticPlaneShape___destroy___0, btStaticPlaneShape) \
  /* btOverlappingPairCache */ \
  ROW(CALL, btOverlappingPairCache_setInternalGhostPairCallback_1, kSetGhostPairCallback) \
  ROW(DESTROY, btOverlappingPairCache___destroy___0, btOverlappingPairCache) \
  /* tBtCollisionObjectArray */ \
  ROW(CALL, tBtCollisionObjectArray_size_0, [](const tBtCollisionObjectArray* o) -> decltype(auto) { return o->size(); }) \
  ROW(CALL, tBtCollisionObjectArray_at_1, kAt<tBtCollisionObjectArray>) \
  ROW(CALL, tBtCollisionObjectArray_clear_0, kClearArray<tBtCollisionObjectArray>) \
  ROW(CALL, tBtCollisionObjectArray_push_back_1, kPushBackObject) \
  ROW(CALL, tBtCollisionObjectArray_pop_back_0, kPopBack<tBtCollisionObjectArray>) \
  ROW(DESTROY, tBtCollisionObjectArray___destroy___0, tBtCollisionObjectArray) \
  /* btFixedConstraint */ \
  ROW(NEW, btFixedConstraint_btFixedConstraint_4, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB) { return new btFixedConstraint(a, b, frameA, frameB); }) \
  ROW(CALLN, btFixedConstraint_enableFeedback_1, 1, &btFixedConstraint::enableFeedback) \
  ROW(CALL, btFixedConstraint_getBreakingImpulseThreshold_0, [](const btFixedConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btFixedConstraint_setBreakingImpulseThreshold_1, 1, &btFixedConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btFixedConstraint_getParam_2, 2, &btFixedConstraint::getParam) \
  ROW(CALLN, btFixedConstraint_setParam_3, 3, &btFixedConstraint::setParam) \
  ROW(DESTROY, btFixedConstraint___destroy___0, btFixedConstraint) \
  /* btTransform */ \
  ROW(NEW, btTransform_btTransform_0, []() { return new btTransform(); }) \
  ROW(NEW, btTransform_btTransform_2, [](const btQuaternion& q, const btVector3& v) { return new btTransform(q, v); }) \
  ROW(CALL, btTransform_setIdentity_0, [](btTransform* o) -> decltype(auto) { return o->setIdentity(); }) \
  ROW(CALLN, btTransform_setOrigin_1, 1, &btTransform::setOrigin) \
  ROW(CALLN, btTransform_setRotation_1, 1, &btTransform::setRotation) \
  ROW(CALL, btTransform_getOrigin_0, [](const btTransform* o) -> decltype(auto) { return o->getOrigin(); }) \
  ROW(CALL, btTransform_getRotation_0, [](const btTransform* o) -> decltype(auto) { return o->getRotation(); }) \
  ROW(CALL, btTransform_getBasis_0, [](const btTransform* o) -> decltype(auto) { return o->getBasis(); }) \
  ROW(CALL, btTransform_setFromOpenGLMatrix_1, kSetFromOpenGLMatrix) \
  ROW(DESTROY, btTransform___destroy___0, btTransform) \
  /* ClosestRayResultCallback */ \
  ROW(NEW, ClosestRayResultCallback_ClosestRayResultCallback_2, [](const btVector3& from, const btVector3& to) { return new ClosestRayResultCallback(from, to); }) \
  ROW(CALL, ClosestRayResultCallback_hasHit_0, [](const ClosestRayResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, ClosestRayResultCallback_get_m_rayFromWorld_0, &ClosestRayResultCallback::m_rayFromWorld) \
  ROW(SET, ClosestRayResultCallback_set_m_rayFromWorld_1, &ClosestRayResultCallback::m_rayFromWorld) \
  ROW(GET, ClosestRayResultCallback_get_m_rayToWorld_0, &ClosestRayResultCallback::m_rayToWorld) \
  ROW(SET, ClosestRayResultCallback_set_m_rayToWorld_1, &ClosestRayResultCallback::m_rayToWorld) \
  ROW(GET, ClosestRayResultCallback_get_m_hitNormalWorld_0, &ClosestRayResultCallback::m_hitNormalWorld) \
  ROW(SET, ClosestRayResultCallback_set_m_hitNormalWorld_1, &ClosestRayResultCallback::m_hitNormalWorld) \
  ROW(GET, ClosestRayResultCallback_get_m_hitPointWorld_0, &ClosestRayResultCallback::m_hitPointWorld) \
  ROW(SET, ClosestRayResultCallback_set_m_hitPointWorld_1, &ClosestRayResultCallback::m_hitPointWorld) \
  ROW(GET, ClosestRayResultCallback_get_m_collisionFilterGroup_0, &ClosestRayResultCallback::m_collisionFilterGroup) \
  ROW(SET, ClosestRayResultCallback_set_m_collisionFilterGroup_1, &ClosestRayResultCallback::m_collisionFilterGroup) \
  ROW(GET, ClosestRayResultCallback_get_m_collisionFilterMask_0, &ClosestRayResultCallback::m_collisionFilterMask) \
  ROW(SET, ClosestRayResultCallback_set_m_collisionFilterMask_1, &ClosestRayResultCallback::m_collisionFilterMask) \
  ROW(GET, ClosestRayResultCallback_get_m_closestHitFraction_0, &ClosestRayResultCallback::m_closestHitFraction) \
  ROW(SET, ClosestRayResultCallback_set_m_closestHitFraction_1, &ClosestRayResultCallback::m_closestHitFraction) \
  ROW(GET, ClosestRayResultCallback_get_m_collisionObject_0, &ClosestRayResultCallback::m_collisionObject) \
  ROW(SET, ClosestRayResultCallback_set_m_collisionObject_1, &ClosestRayResultCallback::m_collisionObject) \
  ROW(DESTROY, ClosestRayResultCallback___destroy___0, ClosestRayResultCallback) \
  /* AllConvexResultCallback */ \
  ROW(NEW, AllConvexResultCallback_AllConvexResultCallback_2, [](const btVector3& from, const btVector3& to) { return new AllConvexResultCallback(from, to); }) \
  ROW(CALL, AllConvexResultCallback_hasHit_0, [](const AllConvexResultCallback* o) -> decltype(auto) { return o->hasHit(); }) \
  ROW(GET, AllConvexResultCallback_get_m_convexFromWorld_0, &AllConvexResultCallback::m_convexFromWorld) \
  ROW(SET, AllConvexResultCallback_set_m_convexFromWorld_1, &AllConvexResultCallback::m_convexFromWorld) \
  ROW(GET, AllConvexResultCallback_get_m_convexToWorld_0, &AllConvexResultCallback::m_convexToWorld) \
  ROW(SET, AllConvexResultCallback_set_m_convexToWorld_1, &AllConvexResultCallback::m_convexToWorld) \
  ROW(GET, AllConvexResultCallback_get_m_hitNormalWorld_0, &AllConvexResultCallback::m_hitNormalWorld) \
  ROW(SET, AllConvexResultCallback_set_m_hitNormalWorld_1, &AllConvexResultCallback::m_hitNormalWorld) \
  ROW(GET, AllConvexResultCallback_get_m_hitPointWorld_0, &AllConvexResultCallback::m_hitPointWorld) \
  ROW(SET, AllConvexResultCallback_set_m_hitPointWorld_1, &AllConvexResultCallback::m_hitPointWorld) \
  ROW(GET, AllConvexResultCallback_get_m_hitFractions_0, &AllConvexResultCallback::m_hitFractions) \
  ROW(SET, AllConvexResultCallback_set_m_hitFractions_1, &AllConvexResultCallback::m_hitFractions) \
  ROW(GET, AllConvexResultCallback_get_m_collisionObjects_0, &AllConvexResultCallback::m_collisionObjects) \
  ROW(SET, AllConvexResultCallback_set_m_collisionObjects_1, &AllConvexResultCallback::m_collisionObjects) \
  ROW(GET, AllConvexResultCallback_get_m_collisionFilterGroup_0, &AllConvexResultCallback::m_collisionFilterGroup) \
  ROW(SET, AllConvexResultCallback_set_m_collisionFilterGroup_1, &AllConvexResultCallback::m_collisionFilterGroup) \
  ROW(GET, AllConvexResultCallback_get_m_collisionFilterMask_0, &AllConvexResultCallback::m_collisionFilterMask) \
  ROW(SET, AllConvexResultCallback_set_m_collisionFilterMask_1, &AllConvexResultCallback::m_collisionFilterMask) \
  ROW(GET, AllConvexResultCallback_get_m_closestHitFraction_0, &AllConvexResultCallback::m_closestHitFraction) \
  ROW(SET, AllConvexResultCallback_set_m_closestHitFraction_1, &AllConvexResultCallback::m_closestHitFraction) \
  ROW(DESTROY, AllConvexResultCallback___destroy___0, AllConvexResultCallback) \
  /* ConcreteContactResultCallback */ \
  ROW(NEW, ConcreteContactResultCallback_ConcreteContactResultCallback_0, []() { return new ConcreteContactResultCallback(); }) \
  ROW(CALL, ConcreteContactResultCallback_addSingleResult_7, kContactAddSingleResult) \
  ROW(DESTROY, ConcreteContactResultCallback___destroy___0, ConcreteContactResultCallback) \
  /* btBvhTriangleMeshShape */ \
  ROW(NEW, btBvhTriangleMeshShape_btBvhTriangleMeshShape_2, [](btStridingMeshInterface& mesh, bool quantized) { return kNewBvhMesh(mesh, quantized, true); }) \
  ROW(NEW, btBvhTriangleMeshShape_btBvhTriangleMeshShape_3, kNewBvhMesh) \
  ROW(CALLN, btBvhTriangleMeshShape_setLocalScaling_1, 1, &btBvhTriangleMeshShape::setLocalScaling) \
  ROW(CALL, btBvhTriangleMeshShape_getLocalScaling_0, [](const btBvhTriangleMeshShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btBvhTriangleMeshShape_calculateLocalInertia_2, 2, &btBvhTriangleMeshShape::calculateLocalInertia) \
  ROW(DESTROY, btBvhTriangleMeshShape___destroy___0, btBvhTriangleMeshShape) \
  /* btSliderConstraint */ \
  ROW(NEW, btSliderConstraint_btSliderConstraint_3, [](btRigidBody& b, const btTransform& frameB, bool useLinearReference) { return new btSliderConstraint(b, frameB, useLinearReference); }) \
  ROW(NEW, btSliderConstraint_btSliderConstraint_5, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB, bool useLinearReference) { return new btSliderConstraint(a, b, frameA, frameB, useLinearReference); }) \
  ROW(CALLN, btSliderConstraint_setLowerLinLimit_1, 1, &btSliderConstraint::setLowerLinLimit) \
  ROW(CALLN, btSliderConstraint_setUpperLinLimit_1, 1, &btSliderConstraint::setUpperLinLimit) \
  ROW(CALLN, btSliderConstraint_setLowerAngLimit_1, 1, &btSliderConstraint::setLowerAngLimit) \
  ROW(CALLN, btSliderConstraint_setUpperAngLimit_1, 1, &btSliderConstraint::setUpperAngLimit) \
  ROW(CALLN, btSliderConstraint_enableFeedback_1, 1, &btSliderConstraint::enableFeedback) \
  ROW(CALL, btSliderConstraint_getBreakingImpulseThreshold_0, [](const btSliderConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btSliderConstraint_setBreakingImpulseThreshold_1, 1, &btSliderConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btSliderConstraint_getParam_2, 2, &btSliderConstraint::getParam) \
  ROW(CALLN, btSliderConstraint_setParam_3, 3, &btSliderConstraint::setParam) \
  ROW(DESTROY, btSliderConstraint___destroy___0, btSliderConstraint) \
  /* btPairCachingGhostObject */ \
  ROW(NEW, btPairCachingGhostObject_btPairCachingGhostObject_0, []() { return new btPairCachingGhostObject(); }) \
  ROW(CALLN, btPairCachingGhostObject_setAnisotropicFriction_2, 2, &btPairCachingGhostObject::setAnisotropicFriction) \
  ROW(CALL, btPairCachingGhostObject_getCollisionShape_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getCollisionShape(); }) \
  ROW(CALLN, btPairCachingGhostObject_setContactProcessingThreshold_1, 1, &btPairCachingGhostObject::setContactProcessingThreshold) \
  ROW(CALLN, btPairCachingGhostObject_setActivationState_1, 1, &btPairCachingGhostObject::setActivationState) \
  ROW(CALLN, btPairCachingGhostObject_forceActivationState_1, 1, &btPairCachingGhostObject::forceActivationState) \
  ROW(CALL, btPairCachingGhostObject_activate_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->activate(); }) \
  ROW(CALLN, btPairCachingGhostObject_activate_1, 1, &btPairCachingGhostObject::activate) \
  ROW(CALL, btPairCachingGhostObject_isActive_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->isActive(); }) \
  ROW(CALL, btPairCachingGhostObject_isKinematicObject_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->isKinematicObject(); }) \
  ROW(CALL, btPairCachingGhostObject_isStaticObject_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->isStaticObject(); }) \
  ROW(CALL, btPairCachingGhostObject_isStaticOrKinematicObject_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->isStaticOrKinematicObject(); }) \
  ROW(CALL, btPairCachingGhostObject_getRestitution_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getRestitution(); }) \
  ROW(CALLN, btPairCachingGhostObject_setRestitution_1, 1, &btPairCachingGhostObject::setRestitution) \
  ROW(CALL, btPairCachingGhostObject_getFriction_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getFriction(); }) \
  ROW(CALLN, btPairCachingGhostObject_setFriction_1, 1, &btPairCachingGhostObject::setFriction) \
  ROW(CALL, btPairCachingGhostObject_getRollingFriction_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getRollingFriction(); }) \
  ROW(CALLN, btPairCachingGhostObject_setRollingFriction_1, 1, &btPairCachingGhostObject::setRollingFriction) \
  ROW(CALL, btPairCachingGhostObject_getCollisionFlags_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getCollisionFlags(); }) \
  ROW(CALLN, btPairCachingGhostObject_setCollisionFlags_1, 1, &btPairCachingGhostObject::setCollisionFlags) \
  ROW(CALL, btPairCachingGhostObject_getWorldTransform_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getWorldTransform(); }) \
  ROW(CALLN, btPairCachingGhostObject_setWorldTransform_1, 1, &btPairCachingGhostObject::setWorldTransform) \
  ROW(CALL, btPairCachingGhostObject_setCollisionShape_1, kSetCollisionShape) \
  ROW(CALL, btPairCachingGhostObject_getCcdMotionThreshold_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getCcdMotionThreshold(); }) \
  ROW(CALLN, btPairCachingGhostObject_setCcdMotionThreshold_1, 1, &btPairCachingGhostObject::setCcdMotionThreshold) \
  ROW(CALL, btPairCachingGhostObject_getCcdSweptSphereRadius_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getCcdSweptSphereRadius(); }) \
  ROW(CALLN, btPairCachingGhostObject_setCcdSweptSphereRadius_1, 1, &btPairCachingGhostObject::setCcdSweptSphereRadius) \
  ROW(CALL, btPairCachingGhostObject_getUserIndex_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getUserIndex(); }) \
  ROW(CALLN, btPairCachingGhostObject_setUserIndex_1, 1, &btPairCachingGhostObject::setUserIndex) \
  ROW(CALL, btPairCachingGhostObject_getUserPointer_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getUserPointer(); }) \
  ROW(CALLN, btPairCachingGhostObject_setUserPointer_1, 1, &btPairCachingGhostObject::setUserPointer) \
  ROW(CALL, btPairCachingGhostObject_getInterpolationAngularVelocity_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getInterpolationAngularVelocity(); }) \
  ROW(CALLN, btPairCachingGhostObject_setInterpolationAngularVelocity_1, 1, &btPairCachingGhostObject::setInterpolationAngularVelocity) \
  ROW(CALL, btPairCachingGhostObject_getInterpolationLinearVelocity_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getInterpolationLinearVelocity(); }) \
  ROW(CALLN, btPairCachingGhostObject_setInterpolationLinearVelocity_1, 1, &btPairCachingGhostObject::setInterpolationLinearVelocity) \
  ROW(CALL, btPairCachingGhostObject_getBroadphaseHandle_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getBroadphaseHandle(); }) \
  ROW(CALL, btPairCachingGhostObject_getActivationState_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getActivationState(); }) \
  ROW(CALL, btPairCachingGhostObject_getNumOverlappingObjects_0, [](const btPairCachingGhostObject* o) -> decltype(auto) { return o->getNumOverlappingObjects(); }) \
  ROW(CALL, btPairCachingGhostObject_getOverlappingObject_1, kGetOverlappingObject) \
  ROW(DESTROY, btPairCachingGhostObject___destroy___0, btPairCachingGhostObject)

// Turns each ROW into a ZF_TAG use at namespace scope, before the function that goes through the
// list again. ZF_TAG has to accept the FREE kind here as well as NEW, CALL, CALLN, GET, SET and
// DESTROY. The lambdas' decltype(auto) follows whatever Bullet returns: getOrigin yields a
// reference into the transform, while getRotation yields a new quaternion by value, so neither
// needs a special row. activate_0 is a lambda because Bullet's default argument, false, applies
// only in a direct call; activate_1 uses the member pointer and must be given the flag.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics5(JSCGlobal& g) {
  // Goes through the rows again with g in scope, so the #undef must stay below. Bullet expects
  // some order from callers of these functions. A btTransform from the _0 constructor is
  // uninitialised until setIdentity or the setters fill it. A pair cache needs
  // setInternalGhostPairCallback before ghost objects can track their overlaps. Hit point and
  // normal mean something only when hasHit is true. A ray from x = 0 to x = 10 that hits at 4
  // leaves m_closestHitFraction at 0.4, so reusing that callback ignores a hit at 7 unless the
  // fraction is set back to 1 and m_collisionObject is cleared.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
