// Flat physics functions, part 6 of 6: one row a function, in
// registration order. Row forms are explained in JMFlatRows.h.
#include "JMFlatRows.h"

namespace zelo::flat {

// The list is written once and expanded twice, so a function's tag and its registration cannot
// drift apart. A row gives its form, the script name, then what that form needs. The number ending
// most names counts the script arguments after the object: setPivotA_1 takes the handle and one
// vector. CALLN rows state that number again, and CallN compares it with the member's real
// parameter count at compile time. Every row but the last needs its trailing backslash, and a note
// between rows must be a block comment, since a line comment would swallow the rows joined after
// it.
#define ZELO_FLAT_ROWS(ROW) \
  /* btManifoldPoint */ \
  ROW(CALL, btManifoldPoint_getPositionWorldOnA_0, [](const btManifoldPoint* o) -> decltype(auto) { return o->getPositionWorldOnA(); }) \
  ROW(CALL, btManifoldPoint_getPositionWorldOnB_0, [](const btManifoldPoint* o) -> decltype(auto) { return o->getPositionWorldOnB(); }) \
  ROW(CALL, btManifoldPoint_getAppliedImpulse_0, [](const btManifoldPoint* o) -> decltype(auto) { return o->getAppliedImpulse(); }) \
  ROW(CALL, btManifoldPoint_getDistance_0, [](const btManifoldPoint* o) -> decltype(auto) { return o->getDistance(); }) \
  ROW(GET, btManifoldPoint_get_m_localPointA_0, &btManifoldPoint::m_localPointA) \
  ROW(SET, btManifoldPoint_set_m_localPointA_1, &btManifoldPoint::m_localPointA) \
  ROW(GET, btManifoldPoint_get_m_localPointB_0, &btManifoldPoint::m_localPointB) \
  ROW(SET, btManifoldPoint_set_m_localPointB_1, &btManifoldPoint::m_localPointB) \
  ROW(GET, btManifoldPoint_get_m_positionWorldOnB_0, &btManifoldPoint::m_positionWorldOnB) \
  ROW(SET, btManifoldPoint_set_m_positionWorldOnB_1, &btManifoldPoint::m_positionWorldOnB) \
  ROW(GET, btManifoldPoint_get_m_positionWorldOnA_0, &btManifoldPoint::m_positionWorldOnA) \
  ROW(SET, btManifoldPoint_set_m_positionWorldOnA_1, &btManifoldPoint::m_positionWorldOnA) \
  ROW(GET, btManifoldPoint_get_m_normalWorldOnB_0, &btManifoldPoint::m_normalWorldOnB) \
  ROW(SET, btManifoldPoint_set_m_normalWorldOnB_1, &btManifoldPoint::m_normalWorldOnB) \
  ROW(DESTROY, btManifoldPoint___destroy___0, btManifoldPoint) \
  /* btPoint2PointConstraint */ \
  ROW(NEW, btPoint2PointConstraint_btPoint2PointConstraint_2, [](btRigidBody& a, const btVector3& pivotA) { return new btPoint2PointConstraint(a, pivotA); }) \
  ROW(NEW, btPoint2PointConstraint_btPoint2PointConstraint_4, [](btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB) { return new btPoint2PointConstraint(a, b, pivotA, pivotB); }) \
  ROW(CALLN, btPoint2PointConstraint_setPivotA_1, 1, &btPoint2PointConstraint::setPivotA) \
  ROW(CALLN, btPoint2PointConstraint_setPivotB_1, 1, &btPoint2PointConstraint::setPivotB) \
  ROW(CALL, btPoint2PointConstraint_getPivotInA_0, [](const btPoint2PointConstraint* o) -> decltype(auto) { return o->getPivotInA(); }) \
  ROW(CALL, btPoint2PointConstraint_getPivotInB_0, [](const btPoint2PointConstraint* o) -> decltype(auto) { return o->getPivotInB(); }) \
  ROW(CALLN, btPoint2PointConstraint_enableFeedback_1, 1, &btPoint2PointConstraint::enableFeedback) \
  ROW(CALL, btPoint2PointConstraint_getBreakingImpulseThreshold_0, [](const btPoint2PointConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btPoint2PointConstraint_setBreakingImpulseThreshold_1, 1, &btPoint2PointConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btPoint2PointConstraint_getParam_2, 2, &btPoint2PointConstraint::getParam) \
  ROW(CALLN, btPoint2PointConstraint_setParam_3, 3, &btPoint2PointConstraint::setParam) \
  ROW(GET, btPoint2PointConstraint_get_m_setting_0, &btPoint2PointConstraint::m_setting) \
  ROW(SET, btPoint2PointConstraint_set_m_setting_1, &btPoint2PointConstraint::m_setting) \
  ROW(DESTROY, btPoint2PointConstraint___destroy___0, btPoint2PointConstraint) \
  /* btBroadphaseProxy */ \
  ROW(GET, btBroadphaseProxy_get_m_collisionFilterGroup_0, &btBroadphaseProxy::m_collisionFilterGroup) \
  ROW(SET, btBroadphaseProxy_set_m_collisionFilterGroup_1, &btBroadphaseProxy::m_collisionFilterGroup) \
  ROW(GET, btBroadphaseProxy_get_m_collisionFilterMask_0, &btBroadphaseProxy::m_collisionFilterMask) \
  ROW(SET, btBroadphaseProxy_set_m_collisionFilterMask_1, &btBroadphaseProxy::m_collisionFilterMask) \
  ROW(DESTROY, btBroadphaseProxy___destroy___0, btBroadphaseProxy) \
  /* btGeneric6DofSpringConstraint */ \
  ROW(NEW, btGeneric6DofSpringConstraint_btGeneric6DofSpringConstraint_3, [](btRigidBody& b, const btTransform& frameB, bool useLinearReference) { return new btGeneric6DofSpringConstraint(b, frameB, useLinearReference); }) \
  ROW(NEW, btGeneric6DofSpringConstraint_btGeneric6DofSpringConstraint_5, [](btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB, bool useLinearReference) { return new btGeneric6DofSpringConstraint(a, b, frameA, frameB, useLinearReference); }) \
  ROW(CALL, btGeneric6DofSpringConstraint_enableSpring_2, kSpring_enableSpring) \
  ROW(CALL, btGeneric6DofSpringConstraint_setStiffness_2, kSpring_setStiffness) \
  ROW(CALL, btGeneric6DofSpringConstraint_setDamping_2, kSpring_setDamping) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setLinearLowerLimit_1, 1, &btGeneric6DofSpringConstraint::setLinearLowerLimit) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setLinearUpperLimit_1, 1, &btGeneric6DofSpringConstraint::setLinearUpperLimit) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setAngularLowerLimit_1, 1, &btGeneric6DofSpringConstraint::setAngularLowerLimit) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setAngularUpperLimit_1, 1, &btGeneric6DofSpringConstraint::setAngularUpperLimit) \
  ROW(CALL, btGeneric6DofSpringConstraint_getFrameOffsetA_0, [](const btGeneric6DofSpringConstraint* o) -> decltype(auto) { return o->getFrameOffsetA(); }) \
  ROW(CALLN, btGeneric6DofSpringConstraint_enableFeedback_1, 1, &btGeneric6DofSpringConstraint::enableFeedback) \
  ROW(CALL, btGeneric6DofSpringConstraint_getBreakingImpulseThreshold_0, [](const btGeneric6DofSpringConstraint* o) -> decltype(auto) { return o->getBreakingImpulseThreshold(); }) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setBreakingImpulseThreshold_1, 1, &btGeneric6DofSpringConstraint::setBreakingImpulseThreshold) \
  ROW(CALLN, btGeneric6DofSpringConstraint_getParam_2, 2, &btGeneric6DofSpringConstraint::getParam) \
  ROW(CALLN, btGeneric6DofSpringConstraint_setParam_3, 3, &btGeneric6DofSpringConstraint::setParam) \
  ROW(DESTROY, btGeneric6DofSpringConstraint___destroy___0, btGeneric6DofSpringConstraint) \
  /* btBoxShape */ \
  ROW(NEW, btBoxShape_btBoxShape_1, [](const btVector3& halfExtents) { return new btBoxShape(halfExtents); }) \
  ROW(CALLN, btBoxShape_setMargin_1, 1, &btBoxShape::setMargin) \
  ROW(CALL, btBoxShape_getMargin_0, [](const btBoxShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btBoxShape_setLocalScaling_1, 1, &btBoxShape::setLocalScaling) \
  ROW(CALL, btBoxShape_getLocalScaling_0, [](const btBoxShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btBoxShape_calculateLocalInertia_2, 2, &btBoxShape::calculateLocalInertia) \
  ROW(DESTROY, btBoxShape___destroy___0, btBoxShape) \
  /* btCapsuleShapeX */ \
  ROW(NEW, btCapsuleShapeX_btCapsuleShapeX_2, [](btScalar radius, btScalar height) { return new btCapsuleShapeX(radius, height); }) \
  ROW(CALLN, btCapsuleShapeX_setMargin_1, 1, &btCapsuleShapeX::setMargin) \
  ROW(CALL, btCapsuleShapeX_getMargin_0, [](const btCapsuleShapeX* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALL, btCapsuleShapeX_getUpAxis_0, [](const btCapsuleShapeX* o) -> decltype(auto) { return o->getUpAxis(); }) \
  ROW(CALL, btCapsuleShapeX_getRadius_0, [](const btCapsuleShapeX* o) -> decltype(auto) { return o->getRadius(); }) \
  ROW(CALL, btCapsuleShapeX_getHalfHeight_0, [](const btCapsuleShapeX* o) -> decltype(auto) { return o->getHalfHeight(); }) \
  ROW(CALLN, btCapsuleShapeX_setLocalScaling_1, 1, &btCapsuleShapeX::setLocalScaling) \
  ROW(CALL, btCapsuleShapeX_getLocalScaling_0, [](const btCapsuleShapeX* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCapsuleShapeX_calculateLocalInertia_2, 2, &btCapsuleShapeX::calculateLocalInertia) \
  ROW(DESTROY, btCapsuleShapeX___destroy___0, btCapsuleShapeX) \
  /* btQuaternion */ \
  ROW(NEW, btQuaternion_btQuaternion_4, [](btScalar x, btScalar y, btScalar z, btScalar w) { return new btQuaternion(x, y, z, w); }) \
  ROW(CALL, btQuaternion_setValue_4, [](btQuaternion* q, btScalar x, btScalar y, btScalar z, btScalar w) { q->setValue(x, y, z, w); }) \
  ROW(CALLN, btQuaternion_setEulerZYX_3, 3, &btQuaternion::setEulerZYX) \
  ROW(CALLN, btQuaternion_setRotation_2, 2, &btQuaternion::setRotation) \
  ROW(CALL, btQuaternion_normalize_0, [](btQuaternion* o) -> decltype(auto) { return o->normalize(); }) \
  ROW(CALL, btQuaternion_length2_0, [](const btQuaternion* o) -> decltype(auto) { return o->length2(); }) \
  ROW(CALL, btQuaternion_length_0, [](const btQuaternion* o) -> decltype(auto) { return o->length(); }) \
  ROW(CALLN, btQuaternion_dot_1, 1, &btQuaternion::dot) \
  ROW(CALL, btQuaternion_normalized_0, [](const btQuaternion* o) -> decltype(auto) { return o->normalized(); }) \
  ROW(CALL, btQuaternion_getAxis_0, [](const btQuaternion* o) -> decltype(auto) { return o->getAxis(); }) \
  ROW(CALL, btQuaternion_inverse_0, [](const btQuaternion* o) -> decltype(auto) { return o->inverse(); }) \
  ROW(CALL, btQuaternion_getAngle_0, [](const btQuaternion* o) -> decltype(auto) { return o->getAngle(); }) \
  ROW(CALL, btQuaternion_getAngleShortestPath_0, [](const btQuaternion* o) -> decltype(auto) { return o->getAngleShortestPath(); }) \
  ROW(CALLN, btQuaternion_angle_1, 1, &btQuaternion::angle) \
  ROW(CALLN, btQuaternion_angleShortestPath_1, 1, &btQuaternion::angleShortestPath) \
  ROW(CALL, btQuaternion_op_add_1, [](btQuaternion* a, const btQuaternion& b) { *a += b; return a; }) \
  ROW(CALL, btQuaternion_op_sub_1, [](btQuaternion* a, const btQuaternion& b) { *a -= b; return a; }) \
  ROW(CALL, btQuaternion_op_mul_1, [](btQuaternion* a, btScalar s) { *a *= s; return a; }) \
  ROW(CALL, btQuaternion_op_mulq_1, [](btQuaternion* a, const btQuaternion& b) { *a *= b; return a; }) \
  ROW(CALL, btQuaternion_op_div_1, [](btQuaternion* a, btScalar s) { *a /= s; return a; }) \
  ROW(CALL, btQuaternion_x_0, [](const btQuaternion* o) -> decltype(auto) { return o->x(); }) \
  ROW(CALL, btQuaternion_y_0, [](const btQuaternion* o) -> decltype(auto) { return o->y(); }) \
  ROW(CALL, btQuaternion_z_0, [](const btQuaternion* o) -> decltype(auto) { return o->z(); }) \
  ROW(CALL, btQuaternion_w_0, [](const btQuaternion* o) -> decltype(auto) { return o->w(); }) \
  ROW(CALLN, btQuaternion_setX_1, 1, &btQuaternion::setX) \
  ROW(CALLN, btQuaternion_setY_1, 1, &btQuaternion::setY) \
  ROW(CALLN, btQuaternion_setZ_1, 1, &btQuaternion::setZ) \
  ROW(CALLN, btQuaternion_setW_1, 1, &btQuaternion::setW) \
  ROW(DESTROY, btQuaternion___destroy___0, btQuaternion) \
  /* btCapsuleShapeZ */ \
  ROW(NEW, btCapsuleShapeZ_btCapsuleShapeZ_2, [](btScalar radius, btScalar height) { return new btCapsuleShapeZ(radius, height); }) \
  ROW(CALLN, btCapsuleShapeZ_setMargin_1, 1, &btCapsuleShapeZ::setMargin) \
  ROW(CALL, btCapsuleShapeZ_getMargin_0, [](const btCapsuleShapeZ* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALL, btCapsuleShapeZ_getUpAxis_0, [](const btCapsuleShapeZ* o) -> decltype(auto) { return o->getUpAxis(); }) \
  ROW(CALL, btCapsuleShapeZ_getRadius_0, [](const btCapsuleShapeZ* o) -> decltype(auto) { return o->getRadius(); }) \
  ROW(CALL, btCapsuleShapeZ_getHalfHeight_0, [](const btCapsuleShapeZ* o) -> decltype(auto) { return o->getHalfHeight(); }) \
  ROW(CALLN, btCapsuleShapeZ_setLocalScaling_1, 1, &btCapsuleShapeZ::setLocalScaling) \
  ROW(CALL, btCapsuleShapeZ_getLocalScaling_0, [](const btCapsuleShapeZ* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btCapsuleShapeZ_calculateLocalInertia_2, 2, &btCapsuleShapeZ::calculateLocalInertia) \
  ROW(DESTROY, btCapsuleShapeZ___destroy___0, btCapsuleShapeZ) \
  /* btContactSolverInfo */ \
  ROW(GET, btContactSolverInfo_get_m_solverMode_0, &btContactSolverInfo::m_solverMode) \
  ROW(SET, btContactSolverInfo_set_m_solverMode_1, &btContactSolverInfo::m_solverMode) \
  ROW(GET, btContactSolverInfo_get_m_splitImpulse_0, &btContactSolverInfo::m_splitImpulse) \
  ROW(SET, btContactSolverInfo_set_m_splitImpulse_1, &btContactSolverInfo::m_splitImpulse) \
  ROW(GET, btContactSolverInfo_get_m_splitImpulsePenetrationThreshold_0, &btContactSolverInfo::m_splitImpulsePenetrationThreshold) \
  ROW(SET, btContactSolverInfo_set_m_splitImpulsePenetrationThreshold_1, &btContactSolverInfo::m_splitImpulsePenetrationThreshold) \
  ROW(GET, btContactSolverInfo_get_m_numIterations_0, &btContactSolverInfo::m_numIterations) \
  ROW(SET, btContactSolverInfo_set_m_numIterations_1, &btContactSolverInfo::m_numIterations) \
  ROW(DESTROY, btContactSolverInfo___destroy___0, btContactSolverInfo) \
  /* tScalarArray */ \
  ROW(CALL, tScalarArray_size_0, [](const tScalarArray* o) -> decltype(auto) { return o->size(); }) \
  ROW(CALL, tScalarArray_at_1, kAt<tScalarArray>) \
  ROW(CALL, tScalarArray_clear_0, kClearArray<tScalarArray>) \
  ROW(CALL, tScalarArray_push_back_1, kPushBackScalar) \
  ROW(CALL, tScalarArray_pop_back_0, kPopBack<tScalarArray>) \
  ROW(DESTROY, tScalarArray___destroy___0, tScalarArray) \
  /* btSphereShape */ \
  ROW(NEW, btSphereShape_btSphereShape_1, [](btScalar radius) { return new btSphereShape(radius); }) \
  ROW(CALLN, btSphereShape_setMargin_1, 1, &btSphereShape::setMargin) \
  ROW(CALL, btSphereShape_getMargin_0, [](const btSphereShape* o) -> decltype(auto) { return o->getMargin(); }) \
  ROW(CALLN, btSphereShape_setLocalScaling_1, 1, &btSphereShape::setLocalScaling) \
  ROW(CALL, btSphereShape_getLocalScaling_0, [](const btSphereShape* o) -> decltype(auto) { return o->getLocalScaling(); }) \
  ROW(CALLN, btSphereShape_calculateLocalInertia_2, 2, &btSphereShape::calculateLocalInertia) \
  ROW(DESTROY, btSphereShape___destroy___0, btSphereShape) \
  /* LocalConvexResult */ \
  ROW(NEW, LocalConvexResult_LocalConvexResult_5, [](const btCollisionObject* object, LocalShapeInfo* shapeInfo, const btVector3& normal, const btVector3& point, btScalar fraction) { return new LocalConvexResult(object, shapeInfo, normal, point, fraction); }) \
  ROW(GET, LocalConvexResult_get_m_hitCollisionObject_0, &LocalConvexResult::m_hitCollisionObject) \
  ROW(SET, LocalConvexResult_set_m_hitCollisionObject_1, &LocalConvexResult::m_hitCollisionObject) \
  ROW(GET, LocalConvexResult_get_m_localShapeInfo_0, &LocalConvexResult::m_localShapeInfo) \
  ROW(SET, LocalConvexResult_set_m_localShapeInfo_1, &LocalConvexResult::m_localShapeInfo) \
  ROW(GET, LocalConvexResult_get_m_hitNormalLocal_0, &LocalConvexResult::m_hitNormalLocal) \
  ROW(SET, LocalConvexResult_set_m_hitNormalLocal_1, &LocalConvexResult::m_hitNormalLocal) \
  ROW(GET, LocalConvexResult_get_m_hitPointLocal_0, &LocalConvexResult::m_hitPointLocal) \
  ROW(SET, LocalConvexResult_set_m_hitPointLocal_1, &LocalConvexResult::m_hitPointLocal) \
  ROW(GET, LocalConvexResult_get_m_hitFraction_0, &LocalConvexResult::m_hitFraction) \
  ROW(SET, LocalConvexResult_set_m_hitFraction_1, &LocalConvexResult::m_hitFraction) \
  ROW(DESTROY, LocalConvexResult___destroy___0, LocalConvexResult) \
  /* btConstraintParams */ \
  ROW(CONST, enum_btConstraintParams_BT_CONSTRAINT_ERP, 1) \
  ROW(CONST, enum_btConstraintParams_BT_CONSTRAINT_STOP_ERP, 2) \
  ROW(CONST, enum_btConstraintParams_BT_CONSTRAINT_CFM, 3) \
  ROW(CONST, enum_btConstraintParams_BT_CONSTRAINT_STOP_CFM, 4) \
  /* PHY_ScalarType */ \
  ROW(CONST, enum_PHY_ScalarType_PHY_FLOAT, 0) \
  ROW(CONST, enum_PHY_ScalarType_PHY_DOUBLE, 1) \
  ROW(CONST, enum_PHY_ScalarType_PHY_INTEGER, 2) \
  ROW(CONST, enum_PHY_ScalarType_PHY_SHORT, 3) \
  ROW(CONST, enum_PHY_ScalarType_PHY_FIXEDPOINT88, 4) \
  ROW(CONST, enum_PHY_ScalarType_PHY_UCHAR, 5) \
  /* btGImpactCollisionAlgorithm */ \
  ROW(FREE, btGImpactCollisionAlgorithm_RegisterAlgorithm, [](btCollisionDispatcher& d) { btGImpactCollisionAlgorithm::registerAlgorithm(&d); })

// This expansion stands at namespace scope, ahead of the function that registers the rows. The
// adapters are templates over a tag whose name they report when a handle is refused. The tag also
// keeps results apart: the scratch object belongs to the pair of result type and tag, so
// normalized and inverse, which both return a btQuaternion, do not overwrite each other's answer.
ZELO_FLAT_ROWS(ZF_TAG)

void registerFlatPhysics6(JSCGlobal& g) {
  // The same rows are expanded again inside the function body, where g is in scope, and run from
  // top to bottom in list order. A row added to the list therefore needs no second edit here. The
  // macro is undefined afterwards so that its name does not reach past this use.
  ZELO_FLAT_ROWS(ZF_REGISTER)
}

#undef ZELO_FLAT_ROWS

} // namespace zelo::flat
