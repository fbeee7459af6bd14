// Cases of the flat physics functions; each prints one line.
var out = [];
function say(name, value) { out.push(name + '=' + value); }
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function f4(v) { return v.toFixed(4); }
function identity() { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); return t; }
var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
var dispatcher = btCollisionDispatcher_btCollisionDispatcher_1(cfg);
var broadphase = btDbvtBroadphase_btDbvtBroadphase_0();
var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase,
    btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
function body(mass, shape) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) btCollisionShape_calculateLocalInertia_2(shape, mass, inertia);
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      mass, btDefaultMotionState_btDefaultMotionState_0(), shape, inertia));
}

// filters of addCollisionObject with and without Bullet's defaults
var o1 = btCollisionObject_btCollisionObject_0(), o3 = btCollisionObject_btCollisionObject_0();
btCollisionObject_setCollisionShape_1(o1, btSphereShape_btSphereShape_1(1));
btCollisionObject_setCollisionShape_1(o3, btSphereShape_btSphereShape_1(1));
btCollisionWorld_addCollisionObject_1(world, o1);
btCollisionWorld_addCollisionObject_3(world, o3, 2, 4);
function filters(o) {
  var proxy = btCollisionObject_getBroadphaseHandle_0(o);
  return btBroadphaseProxy_get_m_collisionFilterGroup_0(proxy) + '/' +
         btBroadphaseProxy_get_m_collisionFilterMask_0(proxy);
}
say('filters', filters(o1) + ' ' + filters(o3));

// constants, upcast, substeps
say('uchar', enum_PHY_ScalarType_PHY_UCHAR() + ',' + enum_PHY_ScalarType_PHY_UCHAR());
var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
var ball = body(1, btSphereShape_btSphereShape_1(0.5));
say('upcast', btRigidBody_upcast_1(0, ghost) + ',' + (btRigidBody_upcast_1(0, ball) === ball));
btDiscreteDynamicsWorld_addRigidBody_1(world, ball);
say('substeps', btDiscreteDynamicsWorld_stepSimulation_3(world, 3.5 / 60, 10, 1 / 60));

// a slider between two bodies keeps them from being destroyed first
var a = body(1, btBoxShape_btBoxShape_1(vec(1, 1, 1))), b = body(1, btBoxShape_btBoxShape_1(vec(1, 1, 1)));
var slider = btSliderConstraint_btSliderConstraint_5(a, b, identity(), identity(), true);
btSliderConstraint_setUpperAngLimit_1(slider, 4);
btRigidBody___destroy___0(a);
btSliderConstraint___destroy___0(slider);
btRigidBody___destroy___0(a);
say('slider', btRigidBody_upcast_1(0, a));

// fewer arguments than the name's count: nothing happens
var v = vec(1, 2, 3);
say('fewer', btVector3_setValue_3(v, 7, 8) + ',' + btVector3_x_0(v));

// values and defaults
var axis = btQuaternion_getAxis_0(btQuaternion_btQuaternion_4(0, 0, 0, 1));
say('axis', btVector3_x_0(axis) + ',' + btVector3_y_0(axis) + ',' + btVector3_z_0(axis));
say('tuning', f4(btVehicleTuning_get_m_frictionSlip_0(btVehicleTuning_btVehicleTuning_0())));
say('tau', btConstraintSetting_get_m_tau_0(btConstraintSetting_btConstraintSetting_0()).toFixed(8));
var t = btTransform_btTransform_0();
btTransform_setFromOpenGLMatrix_1(t, new Float32Array([1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1]));
say('gl', btVector3_x_0(btTransform_getOrigin_0(t)) + ',' + btVector3_z_0(btTransform_getOrigin_0(t)));
btTransform_setFromOpenGLMatrix_1(t, [1,0,0,0, 0,1,0,0, 0,0,1,0, 8,9,10,1]);
say('glArray', btVector3_y_0(btTransform_getOrigin_0(t)));
btTransform_setFromOpenGLMatrix_1(t, 12345);   // refused: no matrix there
say('glRefused', btVector3_y_0(btTransform_getOrigin_0(t)));
var s1 = btVector3_rotate_2(vec(1, 0, 0), vec(0, 1, 0), Math.PI / 2);
var s2 = btVector3_rotate_2(vec(0, 0, 1), vec(0, 1, 0), Math.PI / 2);
say('scratch', (s1 === s2) + ',' + f4(btVector3_x_0(s1)));

// a raycast vehicle and a character controller on a heightfield
var heights = new Float32Array(16 * 16);
var field = btHeightfieldTerrainShape_btHeightfieldTerrainShape_9(16, 16, heights, 1, -1, 1, 1,
    enum_PHY_ScalarType_PHY_FLOAT(), false);
var ground = body(0, field);
btDiscreteDynamicsWorld_addRigidBody_1(world, ground);
say('shortField', btHeightfieldTerrainShape_btHeightfieldTerrainShape_9(16, 16, new Float32Array(10),
    1, -1, 1, 1, 0, false));
var chassis = body(800, btBoxShape_btBoxShape_1(vec(1, 0.5, 2)));
btDiscreteDynamicsWorld_addRigidBody_1(world, chassis);
var tuning = btVehicleTuning_btVehicleTuning_0();
var raycaster = btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world);
var vehicle = btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, raycaster);
btRaycastVehicle_setCoordinateSystem_3(vehicle, 0, 1, 2);
for (var w = 0; w < 4; w++) {
  btRaycastVehicle_addWheel_7(vehicle, vec(w < 2 ? -1 : 1, 0, w % 2 ? 1.5 : -1.5), vec(0, -1, 0),
      vec(-1, 0, 0), 0.6, 0.4, tuning, w % 2 == 1);
}
btDynamicsWorld_addAction_1(world, vehicle);
btRaycastVehicle_applyEngineForce_2(vehicle, 1000, 9);   // refused: no wheel 9
var ghostShape = btCapsuleShape_btCapsuleShape_2(0.3, 1);
btCollisionObject_setCollisionShape_1(ghost, ghostShape);
var character = btKinematicCharacterController_btKinematicCharacterController_4(ghost, ghostShape, 0.3, vec(0, 1, 0));
btDynamicsWorld_addAction_1(world, character);
btCollisionWorld_addCollisionObject_3(world, ghost, 32, -1);
for (var i = 0; i < 60; i++) btDiscreteDynamicsWorld_stepSimulation_1(world, 1 / 60);
say('vehicle', btRaycastVehicle_getNumWheels_0(vehicle) + ',' + isFinite(btRaycastVehicle_getCurrentSpeedKmHour_0(vehicle)));

// refusals
VoidPtr___destroy___0(ball);                    // not a freeable plain pointer
btCollisionShape___destroy___0(ghostShape);     // still used by the ghost and the controller
btRigidBody___destroy___0(ball);                // still in the world
btDynamicsWorld_removeAction_1(world, vehicle);  // the vehicle's raycaster uses the world
btRaycastVehicle___destroy___0(vehicle);
btDefaultVehicleRaycaster___destroy___0(raycaster);
btDiscreteDynamicsWorld___destroy___0(world);   // empties the world, then goes
btRigidBody___destroy___0(ball);                // now out of the world: freed
btRigidBody___destroy___0(ball);                // twice: refused
// Shapes and dispatchers that Bullet builds by reading their mesh or
// configuration at once: no object, no build.
say('nullBuilds', [btConvexTriangleMeshShape_btConvexTriangleMeshShape_1(0),
                   btConvexTriangleMeshShape_btConvexTriangleMeshShape_2(0, true),
                   btBvhTriangleMeshShape_btBvhTriangleMeshShape_2(0, true),
                   btBvhTriangleMeshShape_btBvhTriangleMeshShape_3(0, true, true),
                   btGImpactMeshShape_btGImpactMeshShape_1(0),
                   btCollisionDispatcher_btCollisionDispatcher_1(0)].join(','));
say('refusals', 'survived');
alert('FLAT\n' + out.join('\n') + '\nEND');
