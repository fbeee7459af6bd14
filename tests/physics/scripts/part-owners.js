// Each part a getter answers, taken through every getter that answers it,
// in every order: one handle whichever getter answers first, alive while
// the object that holds it in Bullet lives (whatever else answered it goes
// first), and gone with that object. Answers one line per part: the
// outcomes of all orders, each different outcome once.
var B = zeloMorixBullet;
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function identity() { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); return t; }
function placed(y) { var t = identity(); btTransform_setOrigin_1(t, vec(0, y, 0)); return t; }
var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
function parts() {
  var p = { dispatcher: btCollisionDispatcher_btCollisionDispatcher_1(cfg), broadphase: btDbvtBroadphase_btDbvtBroadphase_0(),
            solver: btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0() };
  p.world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(p.dispatcher, p.broadphase, p.solver, cfg);
  return p;
}
function body(mass, y) {
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(mass,
      btDefaultMotionState_btDefaultMotionState_1(placed(y)), btSphereShape_btSphereShape_1(0.5), vec(1, 1, 1)));
}
// Whether a ghost pair callback still works: a ghost and a ball in a world
// of their own learn of their pair through it (a destroyed callback is a
// refused handle: the ghost learns of nothing).
function callbackWorks(callback) {
  var p = parts();
  var cache = btDbvtBroadphase_getOverlappingPairCache_0(p.broadphase);
  btOverlappingPairCache_setInternalGhostPairCallback_1(cache, callback);
  var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
  btCollisionObject_setCollisionShape_1(ghost, btSphereShape_btSphereShape_1(1));
  var ball = body(0, 0.5);
  btCollisionWorld_addCollisionObject_1(p.world, ghost);
  btDiscreteDynamicsWorld_addRigidBody_1(p.world, ball);
  btDiscreteDynamicsWorld_stepSimulation_3(p.world, 1 / 60, 1, 1 / 60);
  var works = btPairCachingGhostObject_getNumOverlappingObjects_0(ghost) > 0;
  btCollisionWorld___destroy___0(p.world);
  btBroadphaseInterface___destroy___0(p.broadphase);
  return works;
}
var PARTS = {
  // The broadphase holds the pair cache; a world only answers it.
  pairCache: {
    make: function () { return parts(); },
    ways: [function (p) { return btCollisionWorld_getPairCache_0(p.world); },
           function (p) { return btDynamicsWorld_getPairCache_0(p.world); },
           function (p) { return btDiscreteDynamicsWorld_getPairCache_0(p.world); },
           function (p) { return btDbvtBroadphase_getOverlappingPairCache_0(p.broadphase); },
           function (p) { return B.btDbvtBroadphase_getOverlappingPairCache(p.broadphase); }],
    life: function (p, cache) {
      var callback = btGhostPairCallback_btGhostPairCallback_0();
      btOverlappingPairCache_setInternalGhostPairCallback_1(cache, callback);
      btCollisionWorld___destroy___0(p.world);
      btGhostPairCallback___destroy___0(callback);
      var kept = callbackWorks(callback);
      var again = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(p.dispatcher, p.broadphase, p.solver, cfg);
      btDiscreteDynamicsWorld_addRigidBody_1(again, body(1, 0));
      btDiscreteDynamicsWorld_addRigidBody_1(again, body(1, 0.5));
      btDiscreteDynamicsWorld_stepSimulation_3(again, 1 / 60, 1, 1 / 60);
      btCollisionWorld___destroy___0(again);
      btBroadphaseInterface___destroy___0(p.broadphase);
      btGhostPairCallback___destroy___0(callback);
      return (kept ? 'kept' : 'freed') + ',' + (callbackWorks(callback) ? 'kept' : 'freed');
    },
  },
  // The chassis holds its transform; the vehicle only answers it.
  chassisTransform: {
    make: function (p) {
      p = parts();
      p.chassis = body(1, 2);
      p.vehicle = btRaycastVehicle_btRaycastVehicle_3(btVehicleTuning_btVehicleTuning_0(), p.chassis,
          btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(p.world));
      return p;
    },
    ways: [function (p) { return btRaycastVehicle_getChassisWorldTransform_0(p.vehicle); },
           function (p) { return btRigidBody_getCenterOfMassTransform_0(p.chassis); },
           function (p) { return btRigidBody_getWorldTransform_0(p.chassis); },
           function (p) { return btCollisionObject_getWorldTransform_0(p.chassis); },
           function (p) { return B.btCollisionObject_getWorldTransform(p.chassis); }],
    life: function (p, t) {
      btActionInterface___destroy___0(p.vehicle);
      var kept = btVector3_y_0(btTransform_getOrigin_0(t));
      btRigidBody___destroy___0(p.chassis);
      return kept + ',' + btTransform_getOrigin_0(t);
    },
  },
  // The world holds its dispatch and solver records.
  dispatchInfo: {
    make: function () { return parts(); },
    ways: [function (p) { return btCollisionWorld_getDispatchInfo_0(p.world); },
           function (p) { return btDynamicsWorld_getDispatchInfo_0(p.world); },
           function (p) { return btDiscreteDynamicsWorld_getDispatchInfo_0(p.world); }],
    life: function (p, info) {
      btDispatcherInfo_set_m_timeStep_1(info, 0.5);
      var kept = btDispatcherInfo_get_m_timeStep_0(info);
      btCollisionWorld___destroy___0(p.world);
      return kept + ',' + btDispatcherInfo_get_m_timeStep_0(info);
    },
  },
  solverInfo: {
    make: function () { return parts(); },
    ways: [function (p) { return btDynamicsWorld_getSolverInfo_0(p.world); },
           function (p) { return btDiscreteDynamicsWorld_getSolverInfo_0(p.world); }],
    life: function (p, info) {
      btContactSolverInfo_set_m_numIterations_1(info, 7);
      var kept = btContactSolverInfo_get_m_numIterations_0(info);
      btCollisionWorld___destroy___0(p.world);
      return kept + ',' + btContactSolverInfo_get_m_numIterations_0(info);
    },
  },
  // A body answers the motion state the script made: the script's handle,
  // alive after the body.
  motionState: {
    make: function () {
      var p = { state: btDefaultMotionState_btDefaultMotionState_1(placed(3)) };
      p.body = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(1, p.state,
          btSphereShape_btSphereShape_1(0.5), vec(1, 1, 1)));
      return p;
    },
    ways: [function (p) { return btRigidBody_getMotionState_0(p.body); }, function (p) { return p.state; }],
    life: function (p, state) {
      btRigidBody___destroy___0(p.body);
      var t = identity();
      btMotionState_getWorldTransform_1(state, t);
      return btVector3_y_0(btTransform_getOrigin_0(t));
    },
  },
};
// Every order in which each way answers first, then the rest forwards and
// backwards.
function orders(n) {
  var all = [];
  for (var first = 0; first < n; first++) {
    var rest = [];
    for (var i = 1; i < n; i++) rest.push((first + i) % n);
    all.push([first].concat(rest), [first].concat(rest.slice().reverse()));
  }
  return all;
}
var lines = [];
Object.keys(PARTS).forEach(function (name) {
  var part = PARTS[name], outcomes = [];
  orders(part.ways.length).forEach(function (order) {
    var p = part.make();
    var handles = order.map(function (way) { return part.ways[way](p); });
    var one = handles.every(function (h) { return h !== 0 && h === handles[0]; });
    var outcome = (one ? 'one' : 'several ' + handles.join('/')) + ':' + part.life(p, handles[0]);
    if (outcomes.indexOf(outcome) < 0) outcomes.push(outcome);
  });
  lines.push(name + '=' + outcomes.join('|'));
});
alert('OWNERS\n' + lines.join('\n') + '\nEND');
