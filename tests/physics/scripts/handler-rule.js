// Inside each Bullet call that runs a motion state's handler, the handler
// tries one call of every kind that changes a physics object (a wheel added
// to the vehicle Bullet is updating, a compound's child, a body's field, a
// wheel record's field, a new object, a destroy, a body added to a world, a
// world destroyed). Each is refused and nothing is freed; the handler's own
// work, filling the transform from new math values, still happens.
// Answers one line per Bullet call: the calls that took effect, then the
// height the handler gave the body.
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function identity() { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); return t; }
function newWorld() {
  var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
  return btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
      btDbvtBroadphase_btDbvtBroadphase_0(), btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
}
function body(state) {
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      1, state, btBoxShape_btBoxShape_1(vec(1, 0.5, 2)), vec(1, 1, 1)));
}
function height(b) { return btVector3_y_0(btTransform_getOrigin_0(btCollisionObject_getWorldTransform_0(b))); }

var world = newWorld(), otherWorld = newWorld(), tuning = btVehicleTuning_btVehicleTuning_0();
var spareShape = btBoxShape_btBoxShape_1(vec(1, 1, 1)), compound = btCompoundShape_btCompoundShape_0();
var spareBody = body(btDefaultMotionState_btDefaultMotionState_1(identity()));
var car = 0, armed = false, took = null;

function attempts() {
  var done = [];
  function check(name, changed) { if (changed) done.push(name); }
  var wheels = btRaycastVehicle_getNumWheels_0(car);
  for (var i = 0; i < 16; i++) btRaycastVehicle_addWheel_7(car, vec(i, 0, 1), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, tuning, true);
  check('addWheel', btRaycastVehicle_getNumWheels_0(car) !== wheels);
  var children = btCompoundShape_getNumChildShapes_0(compound);
  btCompoundShape_addChildShape_2(compound, identity(), spareShape);
  check('addChildShape', btCompoundShape_getNumChildShapes_0(compound) !== children);
  btCollisionObject_setFriction_1(spareBody, 0.25);
  check('setFriction', btCollisionObject_getFriction_0(spareBody) === 0.25);
  var wheel = btRaycastVehicle_getWheelInfo_1(car, 0);
  btWheelInfo_set_m_steering_1(wheel, 0.5);
  check('setSteering', btWheelInfo_get_m_steering_0(wheel) === 0.5);
  check('new', btBoxShape_btBoxShape_1(vec(1, 1, 1)) !== 0);
  btCollisionShape___destroy___0(spareShape);
  check('destroy', btCollisionShape_getMargin_0(spareShape) === 0);
  btDiscreteDynamicsWorld_addRigidBody_1(world, spareBody);
  check('addRigidBody', btCollisionObject_getBroadphaseHandle_0(spareBody) !== 0);
  btCollisionWorld___destroy___0(otherWorld);
  check('destroyWorld', btDiscreteDynamicsWorld_getGravity_0(otherWorld) === 0);
  return done.length ? done.join('+') : 'none';
}

function handler(b, t) {
  btTransform_setIdentity_0(t);
  btTransform_setOrigin_1(t, vec(0, 5, 0));
  if (armed) {
    armed = false;
    took = attempts();
  }
}
var state = ZeloMotionState_ZeloMotionState_0();
ZeloMotionState_setNativeGetWorldTransform_1(state, handler);
var chassis = body(state);
car = btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world));
btRaycastVehicle_addWheel_7(car, vec(1, 0, 1), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, tuning, true);

var lines = [];
function during(name, call) {
  armed = true;
  took = null;
  var b = call();
  lines.push(name + '=' + took + ',' + height(b));
}
during('construct', function () { return body(state); });
during('setMotionState', function () {
  var b = body(btDefaultMotionState_btDefaultMotionState_1(identity()));
  btRigidBody_setMotionState_1(b, state);
  return b;
});
during('step', function () {
  armed = false;
  var b = body(btDefaultMotionState_btDefaultMotionState_1(identity()));
  btCollisionObject_setCollisionFlags_1(b, 2);  // kinematic: Bullet asks its state each step
  btCollisionObject_setActivationState_1(b, 4);
  btRigidBody_setMotionState_1(b, state);
  btDiscreteDynamicsWorld_addRigidBody_1(world, b);
  armed = true;
  btDiscreteDynamicsWorld_stepSimulation_1(world, 1 / 60);
  return b;
});
during('updateWheelTransform', function () {
  btRaycastVehicle_updateWheelTransform_2(car, 0, true);
  return chassis;
});
during('updateWheelTransformsWS', function () {
  btRaycastVehicle_updateWheelTransformsWS_2(car, btRaycastVehicle_getWheelInfo_1(car, 0), true);
  return chassis;
});
// The object surface's motion state reports to the handlers set on "morix".
var B = zeloMorixBullet;
morix.setGetWorldTransformFunction(function (id, t) { handler(id, t); });
during('objectSurface', function () {
  var objectState = B.zeloMotionState_create();
  B.zeloMotionState_set_rigidBodyID(objectState, 7);
  return body(objectState);
});
alert('HANDLER\n' + lines.join('\n') + '\nEND');
