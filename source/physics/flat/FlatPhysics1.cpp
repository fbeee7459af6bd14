// Flat physics functions, part 1 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// Binds Bullet's shape, collision object, constraint, world and vector classes to flat script
// functions, from btCollisionShape to btCylinderShape. The list is held in one macro that takes
// another macro, ROW, and hands it the row's form, the script name and what that form needs to
// make the call. It is expanded twice: with ZF_TAG at namespace scope, then with ZF_REGISTER
// inside registerFlatPhysics1, where the global object g is in scope. Both passes read the same
// text, so a name and the code behind it cannot drift apart. The macro is undefined at the end, as
// the next part defines its own under the same name.
#define ZELO_FLAT_ROWS(ROW) \
  /* btCollisionShape */ \
  ROW(CALLN, btCollisionShape_setLocalScaling_1, 1, &btCollisionShape::setLocalScaling) \
  ROW(CALL, btCollisionShape_getLocalScaling_0, [](const btCollisionShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCollisionShape_calculateLocalInertia_2, 2, &btCollisionShape::calculateLocalInertia) \
  ROW(CALLN, btCollisionShape_setMargin_1, 1, &btCollisionShape::setMargin) \
  ROW(CALL, btCollisionShape_getMargin_0, [](const btCollisionShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(DESTROY, btCollisionShape___destroy___0, btCollisionShape) \
  /* btCollisionObject */ \
  ROW(NEW, btCollisionObject_btCollisionObject_0, []() { return new btCollisionObject(); }) \
  ROW(CALLN, btCollisionObject_setAnisotropicFriction_2, 2, &btCollisionObject::setAnisotropicFriction) \
  ROW(CALL, btCollisionObject_getCollisionShape_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getCollisionShape(); }) \
  ROW(CALLN, btCollisionObject_setContactProcessingThreshold_1, 1, &btCollisionObject::setContactProcessingThreshold) \
  ROW(CALLN, btCollisionObject_setActivationState_1, 1, &btCollisionObject::setActivationState) \
  ROW(CALLN, btCollisionObject_forceActivationState_1, 1, &btCollisionObject::forceActivationState) \
  ROW(CALL, btCollisionObject_activate_0, [](const btCollisionObject* o) -> decltype(auto) { return o->activate(); }) \
  ROW(CALLN, btCollisionObject_activate_1, 1, &btCollisionObject::activate) \
  ROW(CALL, btCollisionObject_isActive_0, [](const btCollisionObject* o) -> decltype(auto) { return o->isActive(); }) \
  ROW(CALL, btCollisionObject_isKinematicObject_0, [](const btCollisionObject* o) -> decltype(auto) { return o->isKinematicObject(); }) \
  ROW(CALL, btCollisionObject_isStaticObject_0, [](const btCollisionObject* o) -> decltype(auto) { return o->isStaticObject(); }) \
  ROW(CALL, btCollisionObject_isStaticOrKinematicObject_0, [](const btCollisionObject* o) -> decltype(auto) { return o->isStaticOrKinematicObject(); }) \
  ROW(CALL, btCollisionObject_getRestitution_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getRestitution(); }) \
  ROW(CALLN, btCollisionObject_setRestitution_1, 1, &btCollisionObject::setRestitution) \
  ROW(CALL, btCollisionObject_getFriction_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getFriction(); }) \
  ROW(CALLN, btCollisionObject_setFriction_1, 1, &btCollisionObject::setFriction) \
  ROW(CALL, btCollisionObject_getRollingFriction_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getRollingFriction(); }) \
  ROW(CALLN, btCollisionObject_setRollingFriction_1, 1, &btCollisionObject::setRollingFriction) \
  ROW(CALL, btCollisionObject_getCollisionFlags_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getCollisionFlags(); }) \
  ROW(CALLN, btCollisionObject_setCollisionFlags_1, 1, &btCollisionObject::setCollisionFlags) \
  ROW(CALL, btCollisionObject_getWorldTransform_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getWorldTransform(); }) \
  ROW(CALLN, btCollisionObject_setWorldTransform_1, 1, &btCollisionObject::setWorldTransform) \
  ROW(CALL, btCollisionObject_setCollisionShape_1, kSetCollisionShape) \
  ROW(CALL, btCollisionObject_getCcdMotionThreshold_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getCcdMotionThreshold(); }) \
  ROW(CALLN, btCollisionObject_setCcdMotionThreshold_1, 1, &btCollisionObject::setCcdMotionThreshold) \
  ROW(CALL, btCollisionObject_getCcdSweptSphereRadius_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getCcdSweptSphereRadius(); }) \
  ROW(CALLN, btCollisionObject_setCcdSweptSphereRadius_1, 1, &btCollisionObject::setCcdSweptSphereRadius) \
  ROW(CALL, btCollisionObject_getUserIndex_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getUserIndex(); }) \
  ROW(CALLN, btCollisionObject_setUserIndex_1, 1, &btCollisionObject::setUserIndex) \
  ROW(CALL, btCollisionObject_getUserPointer_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getUserPointer(); }) \
  ROW(CALLN, btCollisionObject_setUserPointer_1, 1, &btCollisionObject::setUserPointer) \
  ROW(CALL, btCollisionObject_getInterpolationAngularVelocity_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getInterpolationAngularVelocity(); }) \
  ROW(CALLN, btCollisionObject_setInterpolationAngularVelocity_1, 1, &btCollisionObject::setInterpolationAngularVelocity) \
  ROW(CALL, btCollisionObject_getInterpolationLinearVelocity_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getInterpolationLinearVelocity(); }) \
  ROW(CALLN, btCollisionObject_setInterpolationLinearVelocity_1, 1, &btCollisionObject::setInterpolationLinearVelocity) \
  ROW(CALL, btCollisionObject_getBroadphaseHandle_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getBroadphaseHandle(); }) \
  ROW(CALL, btCollisionObject_getActivationState_0, [](const btCollisionObject* o) -> decltype(auto) { return o->getActivationState(); }) \
  ROW(DESTROY, btCollisionObject___destroy___0, btCollisionObject) \
  /* btTypedConstraint */ \
  ROW(CALLN, btTypedConstraint_enableFeedback_1, 1, &btTypedConstraint::enableFeedback) \
  ROW(CALL, btTypedConstraint_getBreakingImpulseThreshold_0, [](const btTypedConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btTypedConstraint_setBreakingImpulseThreshold_1, 1, &btTypedConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btTypedConstraint_getParam_2, 2, &btTypedConstraint::getParam) \
  ROW(CALLN, btTypedConstraint_setParam_3, 3, &btTypedConstraint::setParam) \
  ROW(DESTROY, btTypedConstraint___destroy___0, btTypedConstraint) \
  /* btCollisionWorld */ \
  ROW(CALL, btCollisionWorld_getDispatcher_0, [](const btCollisionWorld* o) -> decltype(auto) { return o->getDispatcher(); }) \
  ROW(CALL, btCollisionWorld_rayTest_3, kRayTest) \
  ROW(CALL, btCollisionWorld_getPairCache_0, [](const btCollisionWorld* o) -> decltype(auto) { return const_cast<btCollisionWorld*>(o)->getPairCache(); }) \
  ROW(CALL, btCollisionWorld_getDispatchInfo_0, [](const btCollisionWorld* o) -> decltype(auto) { return o->getDispatchInfo(); }) \
  ROW(CALL, btCollisionWorld_addCollisionObject_1, kAddObject1) \
  ROW(CALL, btCollisionWorld_addCollisionObject_2, kAddObject2) \
  ROW(CALL, btCollisionWorld_addCollisionObject_3, kAddObject3) \
  ROW(CALL, btCollisionWorld_removeCollisionObject_1, kRemoveObject) \
  ROW(CALL, btCollisionWorld_getBroadphase_0, [](const btCollisionWorld* o) -> decltype(auto) { return o->getBroadphase(); }) \
  ROW(CALL, btCollisionWorld_convexSweepTest_5, kConvexSweepTest) \
  ROW(CALL, btCollisionWorld_contactPairTest_3, kContactPairTest) \
  ROW(CALL, btCollisionWorld_contactTest_2, kContactTest) \
  ROW(CALL, btCollisionWorld_updateSingleAabb_1, kUpdateSingleAabb) \
  ROW(FREE, btCollisionWorld___destroy___0, kDestroyWorld) \
  /* btConcaveShape */ \
  ROW(CALLN, btConcaveShape_setLocalScaling_1, 1, &btConcaveShape::setLocalScaling) \
  ROW(CALL, btConcaveShape_getLocalScaling_0, [](const btConcaveShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConcaveShape_calculateLocalInertia_2, 2, &btConcaveShape::calculateLocalInertia) \
  ROW(DESTROY, btConcaveShape___destroy___0, btConcaveShape) \
  /* btCapsuleShape */ \
  ROW(NEW, btCapsuleShape_btCapsuleShape_2, [](btScalar radius, btScalar height) { return new btCapsuleShape(radius, height); }) \
  ROW(CALLN, btCapsuleShape_setMargin_1, 1, &btCapsuleShape::setMargin) \
  ROW(CALL, btCapsuleShape_getMargin_0, [](const btCapsuleShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALL, btCapsuleShape_getUpAxis_0, [](const btCapsuleShape* o) -> decltype(auto) { return o->getUpAxis(); }) \
  ROW(CALL, btCapsuleShape_getRadius_0, [](const btCapsuleShape* o) -> decltype(auto) { return o->getRadius(); }) \
  ROW(CALL, btCapsuleShape_getHalfHeight_0, [](const btCapsuleShape* o) -> decltype(auto) { return o->getHalfHeight(); }) \
  ROW(CALLN, btCapsuleShape_setLocalScaling_1, 1, &btCapsuleShape::setLocalScaling) \
  ROW(CALL, btCapsuleShape_getLocalScaling_0, [](const btCapsuleShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCapsuleShape_calculateLocalInertia_2, 2, &btCapsuleShape::calculateLocalInertia) \
  ROW(DESTROY, btCapsuleShape___destroy___0, btCapsuleShape) \
  /* btGImpactShapeInterface */ \
  ROW(CALL, btGImpactShapeInterface_updateBound_0, kUpdateBound) \
  ROW(CALLN, btGImpactShapeInterface_setLocalScaling_1, 1, &btGImpactShapeInterface::setLocalScaling) \
  ROW(CALL, btGImpactShapeInterface_getLocalScaling_0, [](const btGImpactShapeInterface* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btGImpactShapeInterface_calculateLocalInertia_2, 2, &btGImpactShapeInterface::calculateLocalInertia) \
  ROW(DESTROY, btGImpactShapeInterface___destroy___0, btGImpactShapeInterface) \
  /* btDynamicsWorld */ \
  ROW(CALL, btDynamicsWorld_addAction_1, kAddAction) \
  ROW(CALL, btDynamicsWorld_removeAction_1, kRemoveAction) \
  ROW(CALL, btDynamicsWorld_getSolverInfo_0, [](const btDynamicsWorld* o) -> decltype(auto) { return o->getSolverInfo(); }) \
  ROW(CALL, btDynamicsWorld_getDispatcher_0, [](const btDynamicsWorld* o) -> decltype(auto) { return o->getDispatcher(); }) \
  ROW(CALL, btDynamicsWorld_rayTest_3, kRayTest) \
  ROW(CALL, btDynamicsWorld_getPairCache_0, [](const btDynamicsWorld* o) -> decltype(auto) { return const_cast<btDynamicsWorld*>(o)->getPairCache(); }) \
  ROW(CALL, btDynamicsWorld_getDispatchInfo_0, [](const btDynamicsWorld* o) -> decltype(auto) { return o->getDispatchInfo(); }) \
  ROW(CALL, btDynamicsWorld_addCollisionObject_1, kAddObject1) \
  ROW(CALL, btDynamicsWorld_addCollisionObject_2, kAddObject2) \
  ROW(CALL, btDynamicsWorld_addCollisionObject_3, kAddObject3) \
  ROW(CALL, btDynamicsWorld_removeCollisionObject_1, kRemoveObject) \
  ROW(CALL, btDynamicsWorld_getBroadphase_0, [](const btDynamicsWorld* o) -> decltype(auto) { return o->getBroadphase(); }) \
  ROW(CALL, btDynamicsWorld_convexSweepTest_5, kConvexSweepTest) \
  ROW(CALL, btDynamicsWorld_contactPairTest_3, kContactPairTest) \
  ROW(CALL, btDynamicsWorld_contactTest_2, kContactTest) \
  ROW(CALL, btDynamicsWorld_updateSingleAabb_1, kUpdateSingleAabb) \
  ROW(FREE, btDynamicsWorld___destroy___0, kDestroyWorld) \
  /* btTriangleMeshShape */ \
  ROW(CALLN, btTriangleMeshShape_setLocalScaling_1, 1, &btTriangleMeshShape::setLocalScaling) \
  ROW(CALL, btTriangleMeshShape_getLocalScaling_0, [](const btTriangleMeshShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btTriangleMeshShape_calculateLocalInertia_2, 2, &btTriangleMeshShape::calculateLocalInertia) \
  ROW(DESTROY, btTriangleMeshShape___destroy___0, btTriangleMeshShape) \
  /* btGhostObject */ \
  ROW(NEW, btGhostObject_btGhostObject_0, []() { return new btGhostObject(); }) \
  ROW(CALL, btGhostObject_getNumOverlappingObjects_0, [](const btGhostObject* o) -> decltype(auto) { return o->getNumOverlappingObjects(); }) \
  ROW(CALL, btGhostObject_getOverlappingObject_1, kGetOverlappingObject) \
  ROW(CALLN, btGhostObject_setAnisotropicFriction_2, 2, &btGhostObject::setAnisotropicFriction) \
  ROW(CALL, btGhostObject_getCollisionShape_0, [](const btGhostObject* o) -> decltype(auto) { return o->getCollisionShape(); }) \
  ROW(CALLN, btGhostObject_setContactProcessingThreshold_1, 1, &btGhostObject::setContactProcessingThreshold) \
  ROW(CALLN, btGhostObject_setActivationState_1, 1, &btGhostObject::setActivationState) \
  ROW(CALLN, btGhostObject_forceActivationState_1, 1, &btGhostObject::forceActivationState) \
  ROW(CALL, btGhostObject_activate_0, [](const btGhostObject* o) -> decltype(auto) { return o->activate(); }) \
  ROW(CALLN, btGhostObject_activate_1, 1, &btGhostObject::activate) \
  ROW(CALL, btGhostObject_isActive_0, [](const btGhostObject* o) -> decltype(auto) { return o->isActive(); }) \
  ROW(CALL, btGhostObject_isKinematicObject_0, [](const btGhostObject* o) -> decltype(auto) { return o->isKinematicObject(); }) \
  ROW(CALL, btGhostObject_isStaticObject_0, [](const btGhostObject* o) -> decltype(auto) { return o->isStaticObject(); }) \
  ROW(CALL, btGhostObject_isStaticOrKinematicObject_0, [](const btGhostObject* o) -> decltype(auto) { return o->isStaticOrKinematicObject(); }) \
  ROW(CALL, btGhostObject_getRestitution_0, [](const btGhostObject* o) -> decltype(auto) { return o->getRestitution(); }) \
  ROW(CALLN, btGhostObject_setRestitution_1, 1, &btGhostObject::setRestitution) \
  ROW(CALL, btGhostObject_getFriction_0, [](const btGhostObject* o) -> decltype(auto) { return o->getFriction(); }) \
  ROW(CALLN, btGhostObject_setFriction_1, 1, &btGhostObject::setFriction) \
  ROW(CALL, btGhostObject_getRollingFriction_0, [](const btGhostObject* o) -> decltype(auto) { return o->getRollingFriction(); }) \
  ROW(CALLN, btGhostObject_setRollingFriction_1, 1, &btGhostObject::setRollingFriction) \
  ROW(CALL, btGhostObject_getCollisionFlags_0, [](const btGhostObject* o) -> decltype(auto) { return o->getCollisionFlags(); }) \
  ROW(CALLN, btGhostObject_setCollisionFlags_1, 1, &btGhostObject::setCollisionFlags) \
  ROW(CALL, btGhostObject_getWorldTransform_0, [](const btGhostObject* o) -> decltype(auto) { return o->getWorldTransform(); }) \
  ROW(CALLN, btGhostObject_setWorldTransform_1, 1, &btGhostObject::setWorldTransform) \
  ROW(CALL, btGhostObject_setCollisionShape_1, kSetCollisionShape) \
  ROW(CALL, btGhostObject_getCcdMotionThreshold_0, [](const btGhostObject* o) -> decltype(auto) { return o->getCcdMotionThreshold(); }) \
  ROW(CALLN, btGhostObject_setCcdMotionThreshold_1, 1, &btGhostObject::setCcdMotionThreshold) \
  ROW(CALL, btGhostObject_getCcdSweptSphereRadius_0, [](const btGhostObject* o) -> decltype(auto) { return o->getCcdSweptSphereRadius(); }) \
  ROW(CALLN, btGhostObject_setCcdSweptSphereRadius_1, 1, &btGhostObject::setCcdSweptSphereRadius) \
  ROW(CALL, btGhostObject_getUserIndex_0, [](const btGhostObject* o) -> decltype(auto) { return o->getUserIndex(); }) \
  ROW(CALLN, btGhostObject_setUserIndex_1, 1, &btGhostObject::setUserIndex) \
  ROW(CALL, btGhostObject_getUserPointer_0, [](const btGhostObject* o) -> decltype(auto) { return o->getUserPointer(); }) \
  ROW(CALLN, btGhostObject_setUserPointer_1, 1, &btGhostObject::setUserPointer) \
  ROW(CALL, btGhostObject_getInterpolationAngularVelocity_0, [](const btGhostObject* o) -> decltype(auto) { return o->getInterpolationAngularVelocity(); }) \
  ROW(CALLN, btGhostObject_setInterpolationAngularVelocity_1, 1, &btGhostObject::setInterpolationAngularVelocity) \
  ROW(CALL, btGhostObject_getInterpolationLinearVelocity_0, [](const btGhostObject* o) -> decltype(auto) { return o->getInterpolationLinearVelocity(); }) \
  ROW(CALLN, btGhostObject_setInterpolationLinearVelocity_1, 1, &btGhostObject::setInterpolationLinearVelocity) \
  ROW(CALL, btGhostObject_getBroadphaseHandle_0, [](const btGhostObject* o) -> decltype(auto) { return o->getBroadphaseHandle(); }) \
  ROW(CALL, btGhostObject_getActivationState_0, [](const btGhostObject* o) -> decltype(auto) { return o->getActivationState(); }) \
  ROW(DESTROY, btGhostObject___destroy___0, btGhostObject) \
  /* btConeShape */ \
  ROW(NEW, btConeShape_btConeShape_2, [](btScalar radius, btScalar height) { return new btConeShape(radius, height); }) \
  ROW(CALLN, btConeShape_setLocalScaling_1, 1, &btConeShape::setLocalScaling) \
  ROW(CALL, btConeShape_getLocalScaling_0, [](const btConeShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btConeShape_calculateLocalInertia_2, 2, &btConeShape::calculateLocalInertia) \
  ROW(DESTROY, btConeShape___destroy___0, btConeShape) \
  /* btActionInterface */ \
  ROW(CALL, btActionInterface_updateAction_2, kUpdateAction) \
  ROW(DESTROY, btActionInterface___destroy___0, btActionInterface) \
  /* btVector3 */ \
  ROW(NEW, btVector3_btVector3_0, []() { return new btVector3(0, 0, 0); }) \
  ROW(NEW, btVector3_btVector3_3, [](btScalar x, btScalar y, btScalar z) { return new btVector3(x, y, z); }) \
  ROW(CALL, btVector3_length_0, [](const btVector3* o) -> decltype(auto) { return o->length(); }) \
  ROW(CALL, btVector3_x_0, [](const btVector3* o) -> decltype(auto) { return o->x(); }) \
  ROW(CALL, btVector3_y_0, [](const btVector3* o) -> decltype(auto) { return o->y(); }) \
  ROW(CALL, btVector3_z_0, [](const btVector3* o) -> decltype(auto) { return o->z(); }) \
  ROW(CALLN, btVector3_setX_1, 1, &btVector3::setX) \
  ROW(CALLN, btVector3_setY_1, 1, &btVector3::setY) \
  ROW(CALLN, btVector3_setZ_1, 1, &btVector3::setZ) \
  ROW(CALLN, btVector3_setValue_3, 3, &btVector3::setValue) \
  ROW(CALL, btVector3_normalize_0, [](btVector3* o) -> decltype(auto) { return o->normalize(); }) \
  ROW(CALLN, btVector3_rotate_2, 2, &btVector3::rotate) \
  ROW(CALLN, btVector3_dot_1, 1, &btVector3::dot) \
  ROW(CALL, btVector3_op_mul_1, [](btVector3* a, btScalar s) { *a *= s; return a; }) \
  ROW(CALL, btVector3_op_add_1, [](btVector3* a, const btVector3& b) { *a += b; return a; }) \
  ROW(CALL, btVector3_op_sub_1, [](btVector3* a, const btVector3& b) { *a -= b; return a; }) \
  ROW(DESTROY, btVector3___destroy___0, btVector3) \
  /* btVehicleRaycaster */ \
  ROW(CALLN, btVehicleRaycaster_castRay_3, 3, &btVehicleRaycaster::castRay) \
  ROW(DESTROY, btVehicleRaycaster___destroy___0, btVehicleRaycaster) \
  /* btQuadWord */ \
  ROW(CALL, btQuadWord_x_0, [](const btQuadWord* o) -> decltype(auto) { return o->x(); }) \
  ROW(CALL, btQuadWord_y_0, [](const btQuadWord* o) -> decltype(auto) { return o->y(); }) \
  ROW(CALL, btQuadWord_z_0, [](const btQuadWord* o) -> decltype(auto) { return o->z(); }) \
  ROW(CALL, btQuadWord_w_0, [](const btQuadWord* o) -> decltype(auto) { return o->w(); }) \
  ROW(CALLN, btQuadWord_setX_1, 1, &btQuadWord::setX) \
  ROW(CALLN, btQuadWord_setY_1, 1, &btQuadWord::setY) \
  ROW(CALLN, btQuadWord_setZ_1, 1, &btQuadWord::setZ) \
  ROW(CALLN, btQuadWord_setW_1, 1, &btQuadWord::setW) \
  ROW(DESTROY, btQuadWord___destroy___0, btQuadWord) \
  /* btCylinderShape */ \
  ROW(NEW, btCylinderShape_btCylinderShape_1, [](const btVector3& halfExtents) { return new btCylinderShape(halfExtents); }) \
  ROW(CALLN, btCylinderShape_setMargin_1, 1, &btCylinderShape::setMargin) \
  ROW(CALL, btCylinderShape_getMargin_0, [](const btCylinderShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btCylinderShape_setLocalScaling_1, 1, &btCylinderShape::setLocalScaling) \
  ROW(CALL, btCylinderShape_getLocalScaling_0, [](const btCylinderShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCylinderShape_calculateLocalInertia_2, 2, &btCylinderShape::calculateLocalInertia) \
  ROW(DESTROY, btCylinderShape___destroy___0, btCylinderShape)

// First pass, at namespace scope. It has to stay above registerFlatPhysics1, since what a
// namespace-scope expansion declares is visible only to code below it. No semicolon follows, and
// the rows have none between them, so the row forms must supply their own punctuation. The whole
// list expands on this one line: a compiler error in a row may be reported here and not at the row
// itself, and the script name in the message is then the quickest way back to it.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics1(JSCGlobal& g) {
  // Second pass, run when the function is called: rows take effect from top to bottom,
  // btCollisionShape_setLocalScaling_1 first and btCylinderShape___destroy___0 last, so moving a
  // row moves its place in the registration. The parameter g is named in no row, which leaves the
  // ZF_REGISTER forms as its one possible user; keep its name in step with them.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
