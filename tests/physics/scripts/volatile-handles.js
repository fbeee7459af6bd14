// Manifold and contact point handles are valid until the next call that
// runs Bullet code on their world: each call here gets a fresh world of two
// touching spheres in a sweep-and-prune broadphase, a character and a
// vehicle, holds a manifold and a contact point from a step, makes the
// call, then uses the old handles. Answers one line per call: "ended" when
// the old handles are refused, "live" when they still answer.
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function at(x, y, z) { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); btTransform_setOrigin_1(t, vec(x, y, z)); return t; }
function sphere(mass, x) {
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      mass, btDefaultMotionState_btDefaultMotionState_1(at(x, 0, 0)), btSphereShape_btSphereShape_1(1), vec(mass, mass, mass)));
}

function scene() {
  var s = {};
  var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
  s.dispatcher = btCollisionDispatcher_btCollisionDispatcher_1(cfg);
  s.world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(s.dispatcher, btAxisSweep3_btAxisSweep3_2(vec(-100, -100, -100), vec(100, 100, 100)),
      btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
  btDiscreteDynamicsWorld_setGravity_1(s.world, vec(0, 0, 0));
  s.moving = sphere(1, 0);
  s.still = sphere(0, 1.5);
  btDiscreteDynamicsWorld_addRigidBody_1(s.world, s.moving);
  btDiscreteDynamicsWorld_addRigidBody_1(s.world, s.still);
  s.ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
  btCollisionObject_setCollisionShape_1(s.ghost, btSphereShape_btSphereShape_1(1));
  btCollisionObject_setWorldTransform_1(s.ghost, at(-1.5, 0, 0));
  btCollisionObject_setCollisionFlags_1(s.ghost, 16);
  btCollisionWorld_addCollisionObject_3(s.world, s.ghost, 32, -1);
  s.character = btKinematicCharacterController_btKinematicCharacterController_4(s.ghost, btSphereShape_btSphereShape_1(1), 0.3, vec(0, 1, 0));
  btKinematicCharacterController_warp_1(s.character, vec(80, 80, 80));
  s.car = btRaycastVehicle_btRaycastVehicle_3(btVehicleTuning_btVehicleTuning_0(), s.moving, btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(s.world));
  btRaycastVehicle_addWheel_7(s.car, vec(1, 0, 1), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, btVehicleTuning_btVehicleTuning_0(), true);
  return s;
}

// The manifold of the two spheres.
function manifoldOf(s) {
  for (var k = 0; k < btDispatcher_getNumManifolds_0(s.dispatcher); k++) {
    var m = btDispatcher_getManifoldByIndexInternal_1(s.dispatcher, k);
    if (btPersistentManifold_getBody0_0(m) !== s.ghost && btPersistentManifold_getBody1_0(m) !== s.ghost) return m;
  }
  return 0;
}

var lines = [];
function after(name, call) {
  var s = scene();
  btDiscreteDynamicsWorld_stepSimulation_1(s.world, 1 / 60);
  var m = manifoldOf(s);
  var p = m && btPersistentManifold_getNumContacts_0(m) ? btPersistentManifold_getContactPoint_1(m, 0) : 0;
  if (!p) { lines.push(name + '=no contact'); return; }
  call(s);
  var live = btPersistentManifold_getBody0_0(m) !== 0 || btManifoldPoint_getDistance_0(p) !== 0;
  lines.push(name + '=' + (live ? 'live' : 'ended'));
}

// Calls that run Bullet code on the world.
after('btCollisionWorld_updateSingleAabb_1', function (s) { btCollisionWorld_updateSingleAabb_1(s.world, s.still); });
after('btDynamicsWorld_updateSingleAabb_1', function (s) { btDynamicsWorld_updateSingleAabb_1(s.world, s.still); });
after('btDiscreteDynamicsWorld_updateSingleAabb_1', function (s) { btDiscreteDynamicsWorld_updateSingleAabb_1(s.world, s.still); });
after('btKinematicCharacterController_updateAction_2', function (s) { btKinematicCharacterController_updateAction_2(s.character, s.world, 1 / 60); });
after('btKinematicCharacterController_playerStep_2', function (s) { btKinematicCharacterController_playerStep_2(s.character, s.world, 1 / 60); });
after('btKinematicCharacterController_preStep_1', function (s) { btKinematicCharacterController_preStep_1(s.character, s.world); });
after('btActionInterface_updateAction_2', function (s) { btActionInterface_updateAction_2(s.character, s.world, 1 / 60); });
after('btRaycastVehicle_updateVehicle_1', function (s) { btRaycastVehicle_updateVehicle_1(s.car, 1 / 60); });
after('btRaycastVehicle_updateAction_2', function (s) { btRaycastVehicle_updateAction_2(s.car, s.world, 1 / 60); });
after('btCollisionWorld_rayTest_3', function (s) {
  btCollisionWorld_rayTest_3(s.world, vec(-5, 0, 0), vec(5, 0, 0), ClosestRayResultCallback_ClosestRayResultCallback_2(vec(-5, 0, 0), vec(5, 0, 0)));
});
after('btDiscreteDynamicsWorld_setGravity_1', function (s) { btDiscreteDynamicsWorld_setGravity_1(s.world, vec(0, -1, 0)); });
after('btGImpactCollisionAlgorithm_RegisterAlgorithm', function (s) { btGImpactCollisionAlgorithm_RegisterAlgorithm(s.dispatcher); });
// Reads leave them.
after('reads', function (s) {
  btDispatcher_getNumManifolds_0(s.dispatcher);
  btDispatcher_getManifoldByIndexInternal_1(s.dispatcher, 0);
  btCollisionWorld_getPairCache_0(s.world);
  btCollisionWorld_getBroadphase_0(s.world);
  btCollisionObject_getWorldTransform_0(s.still);
});
alert('HANDLES\n' + lines.join('\n') + '\nEND');
