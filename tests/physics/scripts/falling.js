// A sphere and a stack of boxes fall on a static box. Start positions come
// from the get-world-transform handler, every reported transform is logged
// by the set handler, and every body's position is printed after each step.
var B = zeloMorixBullet;
var START = {1: [0, -1, 0], 2: [0, 6, 0], 3: [2, 0.5, 0], 4: [2.01, 1.5, 0], 5: [2.02, 2.5, 0],
             6: [2.03, 3.5, 0]};
var lines = [];
function f(v) { return v.toFixed(6); }
function vec(x, y, z) { return B.btVector3_create(x, y, z); }

morix.setGetWorldTransformFunction(function (id, t) {
  var p = START[id];
  B.btTransform_setIdentity(t);
  B.btTransform_setOrigin(t, vec(p[0], p[1], p[2]));
});
morix.setSetWorldTransformFunction(function (id, t) {
  lines.push('set ' + id + ' ' + f(B.btVector3_y(B.btTransform_getOrigin(t))));
});

var cfg = B.btDefaultCollisionConfiguration_create();
var dispatcher = B.btCollisionDispatcher_create(cfg);
var world = B.btDiscreteDynamicsWorld_create(dispatcher, B.btDbvtBroadphase_create(),
                                             B.btSequentialImpulseConstraintSolver_create(), cfg);
B.btDiscreteDynamicsWorld_setGravity(world, vec(0, -10, 0));

var bodies = [];
function body(id, mass, shape) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) B.btCollisionShape_calculateLocalInertia(shape, mass, inertia);
  var state = B.zeloMotionState_create();
  B.zeloMotionState_set_rigidBodyID(state, id);
  var info = B.btRigidBodyConstructionInfo_create(mass, state, shape, inertia);
  var b = B.btRigidBody_create(info);
  B.btRigidBodyConstructionInfo_destroy(info);
  B.btDiscreteDynamicsWorld_addRigidBody(world, b, 1, -1);
  bodies.push(b);
}
body(1, 0, B.btBoxShape_create(vec(10, 1, 10)));
body(2, 1, B.btSphereShape_create(0.5));
var box = B.btBoxShape_create(vec(0.5, 0.5, 0.5));
for (var id = 3; id <= 6; id++) body(id, 1, box);

var steps = 0;
function step() {
  B.btDiscreteDynamicsWorld_stepSimulation(world, 1 / 60, 1, 1 / 60);
  steps++;
  var row = 'step ' + steps;
  for (var i = 0; i < bodies.length; i++) {
    var o = B.btTransform_getOrigin(B.btCollisionObject_getWorldTransform(bodies[i]));
    row += ' ' + f(B.btVector3_x(o)) + ' ' + f(B.btVector3_y(o)) + ' ' + f(B.btVector3_z(o));
  }
  lines.push(row);
}
function finish() { alert('PHYSICS\n' + lines.join('\n') + '\nEND'); }

if (typeof PER_FRAME !== 'undefined') {
  (function frame() {
    step();
    if (steps < 150) requestAnimationFrame(frame); else finish();
  })();
} else {
  for (var s = 0; s < 150; s++) step();
  finish();
}
