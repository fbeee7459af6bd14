#pragma once
// The Bullet headers and the nested record names the flat functions use.
#include "AllConvexResultCallback.h"
#include "ConcreteContactResultCallback.h"
#include "ZeloMotionState.h"
#include "ZeloMotionState0.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

namespace zelo::flat {

using RayResultCallback = btCollisionWorld::RayResultCallback;
using ClosestRayResultCallback = btCollisionWorld::ClosestRayResultCallback;
using AllHitsRayResultCallback = btCollisionWorld::AllHitsRayResultCallback;
using ConvexResultCallback = btCollisionWorld::ConvexResultCallback;
using ClosestConvexResultCallback = btCollisionWorld::ClosestConvexResultCallback;
using ContactResultCallback = btCollisionWorld::ContactResultCallback;
using LocalShapeInfo = btCollisionWorld::LocalShapeInfo;
using LocalConvexResult = btCollisionWorld::LocalConvexResult;
using btRigidBodyConstructionInfo = btRigidBody::btRigidBodyConstructionInfo;
using btVehicleTuning = btRaycastVehicle::btVehicleTuning;
using btVehicleRaycasterResult = btVehicleRaycaster::btVehicleRaycasterResult;
using RaycastInfo = btWheelInfo::RaycastInfo;
using tVector3Array = btAlignedObjectArray<btVector3>;
using tScalarArray = btAlignedObjectArray<btScalar>;
using tBtCollisionObjectArray = btAlignedObjectArray<const btCollisionObject*>;

} // namespace zelo::flat
