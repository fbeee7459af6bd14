// The falling scene written with the flat functions only. Bodies with an
// id in SCRIPTED report through their own script motion state; the others
// use Bullet's default motion state at their start transform.
var START = {1: [0, -1, 0], 2: [0, 6, 0], 3: [2, 0.5, 0], 4: [2.01, 1.5, 0], 5: [2.02, 2.5, 0],
             6: [2.03, 3.5, 0]};
var lines = [];
function f(v) { return v.toFixed(6); }
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function startTransform(id) {
  var p = START[id];
  var t = btTransform_btTransform_0();
  btTransform_setIdentity_0(t);
  btTransform_setOrigin_1(t, vec(p[0], p[1], p[2]));
  return t;
}
function motionState(id) {
  if (!SCRIPTED[id]) return btDefaultMotionState_btDefaultMotionState_1(startTransform(id));
  var state = ZeloMotionState_ZeloMotionState_0();
  ZeloMotionState_setRigidbody_1(state, {id: id});
  ZeloMotionState_setNativeGetWorldTransform_1(state, function (body, t) {
    var p = START[body.id];
    btTransform_setIdentity_0(t);
    btTransform_setOrigin_1(t, vec(p[0], p[1], p[2]));
  });
  ZeloMotionState_setNativeSetWorldTransform_1(state, function (body, t) {
    lines.push('set ' + body.id + ' ' + f(btVector3_y_0(btTransform_getOrigin_0(t))));
  });
  return state;
}

var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(
    btCollisionDispatcher_btCollisionDispatcher_1(cfg), btDbvtBroadphase_btDbvtBroadphase_0(),
    btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
var bodies = [];
function body(id, mass, shape) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) btCollisionShape_calculateLocalInertia_2(shape, mass, inertia);
  var info = btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(mass, motionState(id), shape, inertia);
  var b = btRigidBody_btRigidBody_1(info);
  btRigidBodyConstructionInfo___destroy___0(info);
  btDiscreteDynamicsWorld_addRigidBody_3(world, b, 1, -1);
  bodies.push(b);
}
body(1, 0, btBoxShape_btBoxShape_1(vec(10, 1, 10)));
body(2, 1, btSphereShape_btSphereShape_1(0.5));
var box = btBoxShape_btBoxShape_1(vec(0.5, 0.5, 0.5));
for (var id = 3; id <= 6; id++) body(id, 1, box);

var steps = 0;
function step() {
  btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
  steps++;
  var row = 'step ' + steps;
  for (var i = 0; i < bodies.length; i++) {
    var o = btTransform_getOrigin_0(btRigidBody_getWorldTransform_0(bodies[i]));
    row += ' ' + f(btVector3_x_0(o)) + ' ' + f(btVector3_y_0(o)) + ' ' + f(btVector3_z_0(o));
  }
  lines.push(row);
}
(function frame() {
  step();
  if (steps < 150) requestAnimationFrame(frame); else alert('PHYSICS\n' + lines.join('\n') + '\nEND');
})();
