// Cases of the "zeloMorixBullet" surface; each prints one line.
var B = zeloMorixBullet;
var out = [];
function say(name, value) { out.push(name + '=' + value); }
function f(v) { return v.toFixed(4); }
function vec(x, y, z) { return B.btVector3_create(x, y, z); }
function transformAt(x, y, z) {
  var t = B.btTransform_create();
  B.btTransform_setIdentity(t);
  B.btTransform_setOrigin(t, vec(x, y, z));
  return t;
}

var cfg = B.btDefaultCollisionConfiguration_create();
var dispatcher = B.btCollisionDispatcher_create(cfg);
var world = B.btDiscreteDynamicsWorld_create(dispatcher, B.btDbvtBroadphase_create(),
                                             B.btSequentialImpulseConstraintSolver_create(), cfg);
function staticBox(x) {
  var o = B.btCollisionObject_create();
  B.btCollisionObject_setCollisionShape(o, B.btBoxShape_create(vec(0.5, 0.5, 0.5)));
  B.btCollisionObject_setWorldTransform(o, transformAt(x, 0, 0));
  B.btCollisionWorld_addCollisionObject(world, o, 1, -1);
  return o;
}
function dynamicBody(mass, x) {
  var state = B.zeloMotionState_create();
  var shape = B.btSphereShape_create(0.5);
  var info = B.btRigidBodyConstructionInfo_create(mass, state, shape, vec(0, 0, 0));
  var body = B.btRigidBody_create(info);
  B.btCollisionObject_setWorldTransform(body, transformAt(x, 0, 0));
  return body;
}
var boxes = [staticBox(2), staticBox(4), staticBox(6)];

// vectors: w is 0 after create and setValue
var v = vec(1, 2, 3);
say('vector', B.btVector3_x(v) + ',' + B.btVector3_y(v) + ',' + B.btVector3_z(v));

// scratch rotation: one handle, overwritten by the next call
var r1 = B.btTransform_getRotation(transformAt(0, 0, 0));
var t2 = B.btTransform_create();
B.btTransform_setIdentity(t2);
B.btTransform_setRotation(t2, B.btQuaternion_create(0, 0.7071068, 0, 0.7071068));
var r2 = B.btTransform_getRotation(t2);
say('scratch', (r1 === r2) + ',' + f(B.btQuaternion_y(r1)));

// ray tests
B.btCollisionWorld_rayTest(world, vec(0, 0, 0), vec(10, 0, 0),
                           B.AllHitsRayResultCallback_create(vec(0, 0, 0), vec(10, 0, 0)));
var all = B.AllHitsRayResultCallback_create(vec(0, 0, 0), vec(10, 0, 0));
B.btCollisionWorld_rayTest(world, vec(0, 0, 0), vec(10, 0, 0), all);
var hitObjects = B.AllHitsRayResultCallback_get_m_collisionObjects(all);
say('allHits', B.RayResultCallback_hasHit(all) + ',' + B.tBtCollisionObjectArray_size(hitObjects));
var closest = B.ClosestRayResultCallback_create(vec(0, 0, 0), vec(10, 0, 0));
var point = B.ClosestRayResultCallback_get_m_hitPointWorld(closest);
B.btCollisionWorld_rayTest(world, vec(0, 0, 0), vec(10, 0, 0), closest);
say('closest', (B.RayResultCallback_get_m_collisionObject(closest) === boxes[0]) + ',' +
    f(B.btVector3_x(point)) + ',' + (B.ClosestRayResultCallback_get_m_hitPointWorld(closest) === point));

// all-convex sweep through three boxes, twice
var sweep = B.AllConvexResultCallback_create(vec(0, 0, 0), vec(10, 0, 0));
var ball = B.btSphereShape_create(0.1);
B.btCollisionWorld_convexSweepTest(world, ball, transformAt(0, 0, 0), transformAt(10, 0, 0), sweep, 0);
var fractions = B.AllConvexResultCallback_get_m_hitFractions(sweep);
say('sweep1', B.tBtCollisionObjectArray_size(fractions) + ',' +
    B.ConvexResultCallback_get_m_closestHitFraction(sweep) + ',' + B.ConvexResultCallback_hasHit(sweep));
B.btCollisionWorld_convexSweepTest(world, ball, transformAt(3, 0, 0), transformAt(10, 0, 0), sweep, 0);
say('sweep2', B.tBtCollisionObjectArray_size(B.AllConvexResultCallback_get_m_hitPointWorld(sweep)) + ',' +
    B.tBtCollisionObjectArray_size(B.AllConvexResultCallback_get_m_collisionObjects(sweep)));
var masked = B.AllConvexResultCallback_create(vec(0, 0, 0), vec(10, 0, 0));
B.ConvexResultCallback_set_m_collisionFilterMask(masked, 0);
B.btCollisionWorld_convexSweepTest(world, ball, transformAt(0, 0, 0), transformAt(10, 0, 0), masked, 0);
say('masked', B.tBtCollisionObjectArray_size(B.AllConvexResultCallback_get_m_hitFractions(masked)));

// 6DoF spring 2: defaults and limits
var a = dynamicBody(1, 20), b = dynamicBody(1, 22);
var spring = B.btGeneric6DofSpring2Constraint_create(a, transformAt(0, 0, 0), b, transformAt(0, 0, 0), 0);
B.btGeneric6DofSpring2Constraint_setLimit(spring, 3, 7, -7);
B.btGeneric6DofSpring2Constraint_setLimit(spring, 0, 7, -7);
B.btTypedConstraint_setParam(spring, 5, 2, 0.5);
say('spring', 'created');
B.btGeneric6DofSpring2Constraint_enableSpring(spring, 9, true);   // refused: no such axis

// the binding's own rules
try { B.btRigidBody_setDamping(a); } catch (e) { say('fewer', e); }
B.btRigidBody_setDamping(a, 0.1, 0.2, 'extra');
try { new zeloMorixBullet(); } catch (e) { say('new', e); }
B.btVector3_x = function () { return 42; };
say('override', B.btVector3_x(v));
try { B.btVector3_x = 3; } catch (e) { say('assign', e); }
var native = B.btVector3_x;
B.btVector3_x = native;
say('restored', B.btVector3_x(v));
try { B[''] = 1; } catch (e) { say('empty', e); }
B.gameData = 5;
say('ownProperty', B.gameData + ',' + (Object.keys(B).indexOf('') < 0));
try { zeloMorixBullet(); } catch (e) { say('call', e); }
// only the object itself runs its methods: a copy of its properties does not
var forged = { __cppclstypeid: B.__cppclstypeid, btVector3_y: B.btVector3_y };
try { forged.btVector3_y(v); } catch (e) { say('forged', e); }
try { B.btVector3_y.call(Object.create(B), v); } catch (e) { say('derived', e); }
say('typeof', typeof zeloMorixBullet);
say('instanceof', (B instanceof zeloMorixBullet) + ',' + ({} instanceof zeloMorixBullet));
var plain = B.btCollisionObject_create();
B.btCollisionObject_setActivationState(plain, 5);
say('isActive', B.btCollisionObject_isActive(plain));

// refusals: nothing is read, written or freed through a bad handle
B.btVector3_setValue(0x41414140, 1, 2, 3);
B.btCollisionObject_destroy(boxes[0]);                 // still in the world
B.btCollisionShape_destroy(B.btCollisionObject_getWorldTransform(boxes[1]));  // a member, not a shape
B.btVector3_x(B.btCollisionObject_getWorldTransform(boxes[1]));              // wrong kind
var gone = vec(0, 0, 0);
B.btMotionState_destroy(gone);                         // wrong kind: refused
say('tScalarArray_at', B.tScalarArray_at(fractions, 99));
say('refusals', 'survived');
alert('SURFACE\n' + out.join('\n') + '\nEND');
