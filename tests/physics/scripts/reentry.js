// Script code that runs inside a physics call (an argument's getter or
// valueOf, a motion state's handler) and handles into the parts of an
// object. The test sets CASE; each case answers one line and must not
// crash or touch freed memory.
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function identity() { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); return t; }
function body(state) {
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      1, state || btDefaultMotionState_btDefaultMotionState_1(identity()),
      btBoxShape_btBoxShape_1(vec(0.5, 0.5, 0.5)), vec(1, 1, 1)));
}
function matrix(at, element) {
  var m = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1];
  m[at] = element;
  return m;
}
function originX(t) { return btVector3_x_0(btTransform_getOrigin_0(t)); }
function rowX(basis) { return btVector3_x_0(btMatrix3x3_getRow_1(basis, 0)); }

var cases = {
  // An element's getter destroys the transform the matrix is written into.
  matrixGetterDestroysTransform: function () {
    var t = identity();
    var m = matrix(0, 1);
    Object.defineProperty(m, 3, { get: function () { btTransform___destroy___0(t); return 0; } });
    btTransform_setFromOpenGLMatrix_1(t, m);
    return originX(t);
  },
  // The same through an element's valueOf.
  matrixValueOfDestroysTransform: function () {
    var t = identity();
    btTransform_setFromOpenGLMatrix_1(t, matrix(12, { valueOf: function () { btTransform___destroy___0(t); return 5; } }));
    return originX(t);
  },
  // The transform is a body's own: the valueOf destroys the body.
  matrixValueOfDestroysBody: function () {
    var b = body();
    var wt = btCollisionObject_getWorldTransform_0(b);
    btTransform_setFromOpenGLMatrix_1(wt, matrix(12, { valueOf: function () { btRigidBody___destroy___0(b); return 5; } }));
    return originX(wt);
  },
  // A matrix that destroys nothing is still written.
  matrixValueOfHarmless: function () {
    var t = identity();
    btTransform_setFromOpenGLMatrix_1(t, matrix(12, { valueOf: function () { return 5; } }));
    return originX(t);
  },
  // A number argument's valueOf and a handle argument's valueOf destroy the
  // object the call is on.
  numberValueOfDestroysObject: function () {
    var v = vec(1, 2, 3);
    btVector3_setValue_3(v, { valueOf: function () { btVector3___destroy___0(v); return 9; } }, 0, 0);
    var b = body(), t = identity();
    btCollisionObject_setWorldTransform_1(b, { valueOf: function () { btRigidBody___destroy___0(b); return t; } });
    return btVector3_x_0(v) + ',' + originX(btCollisionObject_getWorldTransform_0(b));
  },
  // The basis of a body's transform ends with the body.
  basisOutlivesBody: function () {
    var b = body();
    var basis = btTransform_getBasis_0(btCollisionObject_getWorldTransform_0(b));
    var before = rowX(basis);
    btRigidBody___destroy___0(b);
    btMatrix3x3_setEulerZYX_3(basis, 1, 2, 3);
    return before + ',' + btMatrix3x3_getRow_1(basis, 0);
  },
  // The same for a ghost object, and for a constraint's frame.
  basisOutlivesGhostAndConstraint: function () {
    var g = btPairCachingGhostObject_btPairCachingGhostObject_0();
    var ghostBasis = btTransform_getBasis_0(btGhostObject_getWorldTransform_0(g));
    var before = rowX(ghostBasis);
    btPairCachingGhostObject___destroy___0(g);
    btMatrix3x3_setEulerZYX_3(ghostBasis, 1, 2, 3);
    var a = body(), c = body();
    var joint = btGeneric6DofConstraint_btGeneric6DofConstraint_5(a, c, identity(), identity(), true);
    var frameBasis = btTransform_getBasis_0(btGeneric6DofConstraint_getFrameOffsetA_0(joint));
    var frameBefore = rowX(frameBasis);
    btTypedConstraint___destroy___0(joint);
    return before + ',' + btMatrix3x3_getRow_1(ghostBasis, 0) + ',' + frameBefore + ',' +
        btMatrix3x3_getRow_1(frameBasis, 0);
  },
  // A motion state's handler, run from a call on a vehicle, destroys the
  // vehicle under Bullet.
  handlerDestroysVehicle: function () {
    var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(
        btCollisionDispatcher_btCollisionDispatcher_1(btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0()),
        btDbvtBroadphase_btDbvtBroadphase_0(),
        btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), 0);
    var state = ZeloMotionState_ZeloMotionState_0(), car = 0, calls = 0;
    ZeloMotionState_setNativeGetWorldTransform_1(state, function () {
      calls++;
      if (car) btRaycastVehicle___destroy___0(car);
    });
    var chassis = body(state), tuning = btVehicleTuning_btVehicleTuning_0();
    car = btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world));
    btRaycastVehicle_addWheel_7(car, vec(1, 0, 1), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, tuning, true);
    btRaycastVehicle_updateWheelTransform_2(car, 0, true);
    return (calls > 1) + ',' + btRaycastVehicle_getNumWheels_0(car);
  },
  // Bodies whose boxes turn inside out (a negative margin) in a
  // sweep-and-prune broadphase, stepped and torn down with their world; sweeps
  // over bounds it cannot sort are refused.
  sweepWithCrossedBoxes: function () {
    var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
    var sweep = btAxisSweep3_btAxisSweep3_3(vec(-50, -50, -50), vec(50, 50, 50), 64);
    var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg), sweep,
        btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
    var bodies = [], shapes = [], i;
    for (i = 0; i < 16; i++) {
      var shape = btCompoundShape_btCompoundShape_0();
      btCompoundShape_addChildShape_2(shape, identity(), btBoxShape_btBoxShape_1(vec(0.5 + i * 0.1, 0.5, 0.5)));
      var t = identity();
      btTransform_setOrigin_1(t, vec(i * 0.3, i * 0.2, i * 0.1));
      var b = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
          i % 2, btDefaultMotionState_btDefaultMotionState_1(t), shape, vec(1, 1, 1)));
      btDiscreteDynamicsWorld_addRigidBody_1(world, b);
      bodies.push(b);
      shapes.push(shape);
    }
    for (var round = 0; round < 20; round++) {
      for (i = 0; i < 16; i++) {
        btCollisionShape_setMargin_1(shapes[i], ((round + i) % 3 - 1) * (1 + i * 0.25));
        btCollisionWorld_updateSingleAabb_1(world, bodies[i]);
      }
      btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
    }
    btCollisionWorld___destroy___0(world);
    btBroadphaseInterface___destroy___0(sweep);
    var inverted = btAxisSweep3_btAxisSweep3_3(vec(1, 1, 1), vec(-1, -1, -1), 8);
    var flat = btAxisSweep3_btAxisSweep3_3(vec(-1, 0, -1), vec(1, 0, 1), 8);
    var nan = btAxisSweep3_btAxisSweep3_3(vec(NaN, -1, -1), vec(1, 1, 1), 8);
    return 'stepped,' + inverted + ',' + flat + ',' + nan;
  },
  // Bounds so close that a position scaled into the sweep's 16 bits is
  // infinite, and the two-argument sweep given crossed bounds, are refused;
  // a body on the lower bound of a sweep made by the two-argument form steps.
  sweepBoundsTooClose: function () {
    var tiny = btAxisSweep3_btAxisSweep3_3(vec(0, 0, 0), vec(1e-40, 1, 1), 8);
    var crossed = btAxisSweep3_btAxisSweep3_2(vec(1, 1, 1), vec(-1, -1, -1));
    var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
    var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
        btAxisSweep3_btAxisSweep3_2(vec(0, 0, 0), vec(10, 10, 10)),
        btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
    var b = body();
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    btDiscreteDynamicsWorld_stepSimulation_1(world, 1 / 60);
    return tiny + ',' + crossed + ',stepped';
  },
};
var result;
try {
  result = cases[CASE]();
} catch (e) {
  result = 'threw ' + e;
}
alert('REENTRY\n' + CASE + '=' + result + '\nEND');
