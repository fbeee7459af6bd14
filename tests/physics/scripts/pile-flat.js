// A pile of boxes and a hinge/slider chain with the flat functions, then a
// ray and a convex sweep through the pile: the positions' sum after every
// 50 steps and the query answers are printed.
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function at(x, y, z) {
  var t = btTransform_btTransform_0();
  btTransform_setIdentity_0(t);
  btTransform_setOrigin_1(t, vec(x, y, z));
  return t;
}
var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
    btDbvtBroadphase_btDbvtBroadphase_0(), btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
function body(mass, shape, x, y, z) {
  var inertia = vec(0, 0, 0);
  if (mass > 0) btCollisionShape_calculateLocalInertia_2(shape, mass, inertia);
  var b = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      mass, btDefaultMotionState_btDefaultMotionState_1(at(x, y, z)), shape, inertia));
  btDiscreteDynamicsWorld_addRigidBody_1(world, b);
  return b;
}
body(0, btBoxShape_btBoxShape_1(vec(50, 1, 50)), 0, -1, 0);
var box = btBoxShape_btBoxShape_1(vec(0.5, 0.5, 0.5));
var bodies = [];
for (var i = 0; i < N; i++)
  bodies.push(body(1, box, (i % 5) * 1.1 - 2, 1 + Math.floor(i / 25) * 1.1, (Math.floor(i / 5) % 5) * 1.1 - 2));
// A hinge from a fixed anchor to a link, and a slider from that link to another.
var anchor = body(0, btSphereShape_btSphereShape_1(0.2), 10, 6, 0);
var link1 = body(1, box, 11, 6, 0), link2 = body(1, box, 12.2, 6, 0);
var hinge = btHingeConstraint_btHingeConstraint_6(anchor, link1, vec(0, 0, 0), vec(-1, 0, 0), vec(0, 0, 1), vec(0, 0, 1));
btHingeConstraint_setLimit_4(hinge, -1, 1, 0.9, 0.3);
btDiscreteDynamicsWorld_addConstraint_2(world, hinge, true);
var slider = btSliderConstraint_btSliderConstraint_5(link1, link2, at(0.6, 0, 0), at(-0.6, 0, 0), true);
btSliderConstraint_setLowerLinLimit_1(slider, 0);
btSliderConstraint_setUpperLinLimit_1(slider, 1);
btDiscreteDynamicsWorld_addConstraint_2(world, slider, true);
bodies.push(link1, link2);
var lines = [];
for (var s = 1; s <= 300; s++) {
  btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
  if (s % 50) continue;
  var sum = 0;
  for (var j = 0; j < bodies.length; j++) {
    var o = btTransform_getOrigin_0(btRigidBody_getWorldTransform_0(bodies[j]));
    sum += btVector3_x_0(o) + btVector3_y_0(o) + btVector3_z_0(o);
  }
  lines.push('sum ' + s + ' ' + sum.toFixed(6));
}
var ray = ClosestRayResultCallback_ClosestRayResultCallback_2(vec(0, 20, 0.1), vec(0, -20, 0.1));
btDiscreteDynamicsWorld_rayTest_3(world, vec(0, 20, 0.1), vec(0, -20, 0.1), ray);
lines.push('ray ' + RayResultCallback_hasHit_0(ray) + ' ' +
           btVector3_y_0(ClosestRayResultCallback_get_m_hitPointWorld_0(ray)).toFixed(6));
var sweep = AllConvexResultCallback_AllConvexResultCallback_2(vec(-20, 0.5, 0), vec(20, 0.5, 0));
btDiscreteDynamicsWorld_convexSweepTest_5(world, btSphereShape_btSphereShape_1(0.3), at(-20, 0.5, 0), at(20, 0.5, 0), sweep, 0);
lines.push('sweep ' + tScalarArray_size_0(AllConvexResultCallback_get_m_hitFractions_0(sweep)));
alert('PILE\n' + lines.join('\n') + '\nEND');
