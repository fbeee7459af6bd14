// Call sequences that reach Bullet with what it takes for granted broken.
// The test sets CASE; each case answers one line and must not crash.
var B = zeloMorixBullet;
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function newWorld(broadphase) {
  var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
  var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(
      btCollisionDispatcher_btCollisionDispatcher_1(cfg), broadphase || btDbvtBroadphase_btDbvtBroadphase_0(),
      btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
  btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
  return world;
}
function body(mass, shape, y) {
  var start = btTransform_btTransform_0();
  btTransform_setIdentity_0(start);
  btTransform_setOrigin_1(start, vec(0, y || 0, 0));
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      mass, btDefaultMotionState_btDefaultMotionState_1(start), shape, vec(1, 1, 1)));
}
function step(world, n) {
  for (var i = 0; i < n; i++) btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
}
function bodyY(b) { return btVector3_y_0(btTransform_getOrigin_0(btRigidBody_getWorldTransform_0(b))); }

var cases = {
  // A lasting handle into a body's transform ends with the body, whichever
  // call registered the record first.
  transformOfDestroyedBody: function () {
    var b = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(1, B.zeloMotionState_create(),
        B.btSphereShape_create(1), B.btVector3_create(1, 1, 1)));
    var wt = B.btCollisionObject_getWorldTransform(b);
    B.btTransform_setOrigin(wt, B.btVector3_create(0, 7, 0));
    var before = B.btVector3_y(B.btTransform_getOrigin(wt));
    B.btCollisionObject_destroy(b);
    var origin = B.btTransform_getOrigin(wt);
    B.btTransform_setIdentity(wt);
    return before + ',' + origin + ',' + B.btVector3_y(origin);
  },
  // The same through the flat functions.
  flatTransformOfDestroyedBody: function () {
    var s = ZeloMotionState_ZeloMotionState_0();
    ZeloMotionState_setNativeGetWorldTransform_1(s, function () {});
    ZeloMotionState_setNativeSetWorldTransform_1(s, function () {});
    var b = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
        1, s, btSphereShape_btSphereShape_1(1), vec(1, 1, 1)));
    var wt = btCollisionObject_getWorldTransform_0(b);
    btCollisionObject___destroy___0(b);
    var origin = btTransform_getOrigin_0(wt);
    btTransform_setIdentity_0(wt);
    return origin;
  },
  // A kinematic body's transform handle stays valid across steps.
  kinematicTransformAcrossSteps: function () {
    morix.setGetWorldTransformFunction(function (id, t) {});
    morix.setSetWorldTransformFunction(function (id, t) {});
    var world = newWorld();
    var b = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(0, B.zeloMotionState_create(),
        B.btSphereShape_create(1), B.btVector3_create(0, 0, 0)));
    B.btCollisionObject_setCollisionFlags(b, 2);
    B.btDiscreteDynamicsWorld_addRigidBody(world, b, 1, -1);
    var wt = B.btCollisionObject_getWorldTransform(b);
    step(world, 3);
    var origin = B.btTransform_getOrigin(wt);
    return (origin !== 0) + ',' + (B.btCollisionObject_getWorldTransform(b) === wt);
  },
  // A motion state destroyed from its own handler stays until the handler
  // has returned; afterwards it can go.
  motionStateDestroysItself: function () {
    var s = ZeloMotionState_ZeloMotionState_0(), t = btTransform_btTransform_0();
    var calls = 0;
    ZeloMotionState_setNativeGetWorldTransform_1(s, function () { calls++; ZeloMotionState___destroy___0(s); });
    ZeloMotionState_getWorldTransform_1(s, t);
    ZeloMotionState_getWorldTransform_1(s, t);
    ZeloMotionState_setNativeGetWorldTransform_1(s, function () {});
    ZeloMotionState___destroy___0(s);
    ZeloMotionState_getWorldTransform_1(s, t);
    return calls;
  },
  characterOutsideWorld: function () {
    var world = newWorld();
    var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
    var shape = btCapsuleShape_btCapsuleShape_2(0.5, 1);
    btCollisionObject_setCollisionShape_1(ghost, shape);
    var c = btKinematicCharacterController_btKinematicCharacterController_4(ghost, shape, 0.3, vec(0, 1, 0));
    btKinematicCharacterController_playerStep_2(c, world, 1 / 60);
    btKinematicCharacterController_preStep_1(c, world);
    btActionInterface_updateAction_2(c, world, 1 / 60);
    btDynamicsWorld_addAction_1(world, c);
    var before = btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
    btCollisionWorld_addCollisionObject_1(world, ghost);
    var after = btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
    btKinematicCharacterController_playerStep_2(c, world, 1 / 60);
    var none = btKinematicCharacterController_btKinematicCharacterController_4(ghost, 0, 0.3, vec(0, 1, 0));
    return before + ',' + after + ',' + none;
  },
  objectWithoutShape: function () {
    var world = newWorld();
    var bare = btCollisionObject_btCollisionObject_0();
    btCollisionWorld_addCollisionObject_1(world, bare);
    B.btCollisionWorld_addCollisionObject(world, bare, 1, -1);
    btCollisionWorld_contactTest_2(world, bare, ConcreteContactResultCallback_ConcreteContactResultCallback_0());
    var b = body(1, 0, 0);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    step(world, 2);
    btCollisionObject_setCollisionShape_1(bare, btSphereShape_btSphereShape_1(1));
    btCollisionWorld_addCollisionObject_1(world, bare);
    btCollisionWorld_removeCollisionObject_1(world, bare);
    return 'stepped';
  },
  compoundCycle: function () {
    var a = btCompoundShape_btCompoundShape_0(), b = btCompoundShape_btCompoundShape_0();
    var c = B.btCompoundShape_create(), t = btTransform_btTransform_0();
    btTransform_setIdentity_0(t);
    btCompoundShape_addChildShape_2(a, t, btSphereShape_btSphereShape_1(1));
    btCompoundShape_addChildShape_2(b, t, a);
    btCompoundShape_addChildShape_2(a, t, b);
    B.btCompoundShape_addChildShape(c, t, b);
    B.btCompoundShape_addChildShape(a, t, c);
    btCompoundShape_addChildShape_2(a, t, a);
    btCollisionShape_setLocalScaling_1(a, vec(2, 2, 2));
    btCollisionShape_setLocalScaling_1(c, vec(2, 2, 2));
    var world = newWorld();
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, c, 0));
    step(world, 2);
    return btCompoundShape_getNumChildShapes_0(a) + ',' + btCompoundShape_getNumChildShapes_0(b);
  },
  // Compound shapes nest at most 64 deep however the tree grows: from the
  // bottom, from the top, or under a compound other compounds hold. A
  // child taken out makes room again. At the bound two such trees collide
  // and take a ray.
  deepCompounds: function () {
    var t = btTransform_btTransform_0(), ball = btSphereShape_btSphereShape_1(0.5);
    btTransform_setIdentity_0(t);
    function add(parent, child) {
      var n = btCompoundShape_getNumChildShapes_0(parent);
      btCompoundShape_addChildShape_2(parent, t, child);
      return btCompoundShape_getNumChildShapes_0(parent) > n;
    }
    function chain(levels) {
      var top = ball, made = 0;
      while (made < levels) {
        var c = btCompoundShape_btCompoundShape_0();
        if (!add(c, top)) break;
        top = c;
        made++;
      }
      return { top: top, made: made };
    }
    var low = chain(10000), high = chain(64);
    var leaf = B.btCompoundShape_create(), down = 1;
    while (down < 10000) {
      var c = B.btCompoundShape_create();
      B.btCompoundShape_addChildShape(c, t, ball);
      if (!add(leaf, c)) break;
      leaf = c;
      down++;
    }
    var x = chain(20).top, y = btCompoundShape_btCompoundShape_0(), z = btCompoundShape_btCompoundShape_0();
    add(y, x);
    add(z, y);
    var shared = [add(x, chain(30).top), add(x, chain(62).top)];
    btCompoundShape_removeChildShapeByIndex_1(x, 1);
    shared.push(add(y, chain(62).top), add(z, ball));
    var world = newWorld();
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, low.top, 0));
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, high.top, 0.5));
    step(world, 3);
    var ray = ClosestRayResultCallback_ClosestRayResultCallback_2(vec(0, 10, 0), vec(0, -10, 0));
    btCollisionWorld_rayTest_3(world, vec(0, 10, 0), vec(0, -10, 0), ray);
    return [low.made, down, shared.join('/'), RayResultCallback_hasHit_0(ray)].join(',');
  },
  // A step whose substeps Bullet cannot count (it converts the count from
  // a float) is refused and changes nothing; the world then steps as before.
  stepTimes: function () {
    var world = newWorld(), b = body(1, btSphereShape_btSphereShape_1(1), 10);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    var bad = [[NaN, 1, 1 / 60], [Infinity, 1, 1 / 60], [Infinity, 0, 1], [1 / 60, 1, 0], [1 / 60, 1, -1],
        [1 / 60, 1, NaN], [1 / 60, 1, Infinity], [1e30, 10, 1e-30]];
    var counts = bad.map(function (a) { return btDiscreteDynamicsWorld_stepSimulation_3(world, a[0], a[1], a[2]); });
    var still = bodyY(b) === 10;
    step(world, 10);
    return counts.join('') + ',' + still + ',' + (bodyY(b) < 10);
  },
  emptyMeshes: function () {
    var mesh = btTriangleMesh_btTriangleMesh_0();
    var bvh = btBvhTriangleMeshShape_btBvhTriangleMeshShape_2(mesh, true);
    var unbuilt = btBvhTriangleMeshShape_btBvhTriangleMeshShape_3(mesh, true, true);
    var gimpact = btGImpactMeshShape_btGImpactMeshShape_1(mesh);
    btGImpactMeshShape_updateBound_0(gimpact);
    btGImpactShapeInterface_updateBound_0(gimpact);
    var objectSide = B.btGImpactMeshShape_create(B.btTriangleMesh_create());
    B.btGImpactShapeInterface_updateBound(objectSide);
    btTriangleMesh_addTriangle_3(mesh, vec(0, 0, 0), vec(1, 0, 0), vec(0, 0, 1));
    var built = btBvhTriangleMeshShape_btBvhTriangleMeshShape_2(mesh, true);
    var noTree = btBvhTriangleMeshShape_btBvhTriangleMeshShape_3(mesh, true, false);
    btGImpactMeshShape_updateBound_0(gimpact);
    return bvh + ',' + unbuilt + ',' + (built !== 0) + ',' + noTree;
  },
  emptyHullInStep: function () {
    var world = newWorld();
    var hull = btConvexHullShape_btConvexHullShape_0();
    var b = body(1, hull, 5);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    var ground = body(0, btStaticPlaneShape_btStaticPlaneShape_2(vec(0, 1, 0), 0), 0);
    btDiscreteDynamicsWorld_addRigidBody_1(world, ground);
    var compound = btCompoundShape_btCompoundShape_0(), t = btTransform_btTransform_0();
    btTransform_setIdentity_0(t);
    btCompoundShape_addChildShape_2(compound, t, hull);
    step(world, 3);
    btConvexHullShape_addPoint_1(hull, vec(1, 0, 0));
    btConvexHullShape_addPoint_1(hull, vec(0, 1, 0));
    btConvexHullShape_addPoint_1(hull, vec(0, 0, 1));
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    step(world, 3);
    return (bodyY(b) < 5) + ',' + btCompoundShape_getNumChildShapes_0(compound);
  },
  smallSweep: function () {
    var sweep = btAxisSweep3_btAxisSweep3_3(vec(-100, -100, -100), vec(100, 100, 100), 1);
    var world = newWorld(sweep);
    var a = body(1, btSphereShape_btSphereShape_1(1), 0), b = body(1, btSphereShape_btSphereShape_1(1), 5);
    btDiscreteDynamicsWorld_addRigidBody_1(world, a);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    step(world, 3);
    var huge = btAxisSweep3_btAxisSweep3_3(vec(-1, -1, -1), vec(1, 1, 1), 65535);
    return (bodyY(a) < 0) + ',' + bodyY(b) + ',' + huge;
  },
  // Bullet reads a world's dispatcher and broadphase in every step and
  // removal, and writes into the dispatcher an algorithm is registered
  // with; it builds its own solver when given none.
  worldWithoutParts: function () {
    var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
    var dispatcher = btCollisionDispatcher_btCollisionDispatcher_1(cfg);
    btGImpactCollisionAlgorithm_RegisterAlgorithm(0);
    btGImpactCollisionAlgorithm_RegisterAlgorithm(dispatcher);
    var solver = btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0();
    var noBroadphase = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, 0, solver, cfg);
    var noDispatcher = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(0, btDbvtBroadphase_btDbvtBroadphase_0(),
                                                                       solver, cfg);
    btCollisionWorld___destroy___0(noBroadphase);
    var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, btDbvtBroadphase_btDbvtBroadphase_0(), 0, cfg);
    btDiscreteDynamicsWorld_setGravity_1(world, vec(0, -10, 0));
    var b = body(1, btSphereShape_btSphereShape_1(1), 10);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    step(world, 30);
    var fell = bodyY(b) < 9;
    btCollisionWorld___destroy___0(world);
    return noBroadphase + ',' + noDispatcher + ',' + fell;
  },
  // A sample type number that names no type is refused before it is
  // taken as one.
  heightfieldOfUnknownType: function () {
    return [1e9, -1, 4, 0].map(function (type) {
      return btHeightfieldTerrainShape_btHeightfieldTerrainShape_9(2, 2, new Float32Array(4), 1, -1, 1, 1, type,
                                                                 false) ? 'made' : 0;
    }).join(',');
  },
  refusedWorldDestroy: function () {
    var world = newWorld();
    var b = body(1, btSphereShape_btSphereShape_1(1), 10);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    var raycaster = btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world);
    btCollisionWorld___destroy___0(world);
    B.btCollisionWorld_destroy(world);
    step(world, 30);
    var fell = bodyY(b) < 9;
    btDiscreteDynamicsWorld_removeRigidBody_1(world, b);
    btDefaultVehicleRaycaster___destroy___0(raycaster);
    btCollisionWorld___destroy___0(world);
    btRigidBody___destroy___0(b);
    return fell + ',' + btRigidBody_upcast_1(0, b);
  },
  // Last frame's ray hit names a body the game has destroyed since: the
  // result answers no object, through either surface and either array.
  rayHitOfDestroyedBody: function () {
    var world = newWorld();
    var b = body(1, btSphereShape_btSphereShape_1(1), 0);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    var from = vec(0, 10, 0), to = vec(0, -10, 0);
    var closest = ClosestRayResultCallback_ClosestRayResultCallback_2(from, to);
    var all = AllHitsRayResultCallback_AllHitsRayResultCallback_2(from, to);
    var hits = AllHitsRayResultCallback_get_m_collisionObjects_0(all);
    btCollisionWorld_rayTest_3(world, from, to, closest);
    btCollisionWorld_rayTest_3(world, from, to, all);
    var before = (ClosestRayResultCallback_get_m_collisionObject_0(closest) === b) + ',' +
        (B.RayResultCallback_get_m_collisionObject(closest) === b);
    btDiscreteDynamicsWorld_removeRigidBody_1(world, b);
    btRigidBody___destroy___0(b);
    return before + ',' + ClosestRayResultCallback_get_m_collisionObject_0(closest) + ',' +
        B.RayResultCallback_get_m_collisionObject(closest) + ',' + tBtCollisionObjectArray_at_1(hits, 0) + ',' +
        AllHitsRayResultCallback_get_m_collisionObject_0(all);
  },
  // A shape swapped under a body that touches another: the old pair's
  // algorithm is not run on the new shape.
  shapeChangedInWorld: function () {
    var world = newWorld();
    btDiscreteDynamicsWorld_setGravity_1(world, vec(0, 0, 0));
    var cone = btConeShape_btConeShape_2(1, 2);
    var a = body(1, cone, 0), b = body(1, cone, 0.5);
    btDiscreteDynamicsWorld_addRigidBody_1(world, a);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    step(world, 1);
    var touching = btDispatcher_getNumManifolds_0(btCollisionWorld_getDispatcher_0(world));
    btCollisionObject_setCollisionShape_1(a, btStaticPlaneShape_btStaticPlaneShape_2(vec(0, 1, 0), 0));
    step(world, 2);
    B.btCollisionObject_setCollisionShape(b, B.btSphereShape_create(1));
    step(world, 2);
    return touching + ',' + (btCollisionObject_getCollisionShape_0(b) !== 0);
  },
  constraintBodiesOutsideWorld: function () {
    var world = newWorld();
    var a = body(1, btSphereShape_btSphereShape_1(0.5), 3), b = body(1, btSphereShape_btSphereShape_1(0.5), 5);
    btDiscreteDynamicsWorld_addConstraint_1(world, btPoint2PointConstraint_btPoint2PointConstraint_4(a, b, vec(0, 1, 0), vec(0, -1, 0)));
    var refused = btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
    btDiscreteDynamicsWorld_addRigidBody_1(world, a);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    return refused + ',' + btDiscreteDynamicsWorld_stepSimulation_3(world, 1 / 60, 1, 1 / 60);
  },
  sharedBroadphase: function () {
    var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
    var broadphase = btDbvtBroadphase_btDbvtBroadphase_0();
    var solver = btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0();
    var dispatcher = btCollisionDispatcher_btCollisionDispatcher_1(cfg);
    var first = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase, solver, cfg);
    var second = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg), broadphase, solver, cfg);
    var third = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, btDbvtBroadphase_btDbvtBroadphase_0(), solver, cfg);
    btCollisionWorld___destroy___0(first);
    var again = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase, solver, cfg);
    return (first !== 0) + ',' + second + ',' + third + ',' + (again !== 0);
  },
  proxyAfterRemoval: function () {
    var world = newWorld();
    var b = body(1, btSphereShape_btSphereShape_1(1), 0);
    btDiscreteDynamicsWorld_addRigidBody_1(world, b);
    var proxy = btCollisionObject_getBroadphaseHandle_0(b);
    var group = btBroadphaseProxy_get_m_collisionFilterGroup_0(proxy);
    btDiscreteDynamicsWorld_removeRigidBody_1(world, b);
    btBroadphaseProxy_set_m_collisionFilterMask_1(proxy, 12345);
    return group + ',' + btBroadphaseProxy_get_m_collisionFilterGroup_0(proxy) + ',' + btCollisionObject_getBroadphaseHandle_0(b);
  },
  sweepOnAnotherCache: function () {
    var dbvt = btDbvtBroadphase_btDbvtBroadphase_0();
    var sweep = btAxisSweep3_btAxisSweep3_4(vec(-100, -100, -100), vec(100, 100, 100), 100,
        btDbvtBroadphase_getOverlappingPairCache_0(dbvt));
    btDbvtBroadphase___destroy___0(dbvt);
    return sweep;
  },
  characterUpdateOutsideWorld: function () {
    var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
    var capsule = btCapsuleShape_btCapsuleShape_2(0.5, 1);
    btCollisionObject_setCollisionShape_1(ghost, capsule);
    var character = btKinematicCharacterController_btKinematicCharacterController_4(ghost, capsule, 0.35, vec(0, 1, 0));
    btKinematicCharacterController_updateAction_2(character, newWorld(), 1 / 60);
    return 'returned';
  },
  vehicleParts: function () {
    var world = newWorld();
    var chassis = body(800, btBoxShape_btBoxShape_1(vec(1, 0.5, 2)), 3);
    btDiscreteDynamicsWorld_addRigidBody_1(world, chassis);
    var tuning = btVehicleTuning_btVehicleTuning_0();
    var raycaster = btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world);
    var answers = [btRaycastVehicle_btRaycastVehicle_3(tuning, 0, 0), btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, 0),
                   btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(0)];
    var car = btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, raycaster);
    answers.push(btRaycastVehicle_getSteeringValue_1(car, 0));
    for (var k = 0; k < 4; k++) {
      btRaycastVehicle_addWheel_7(car, vec(k < 2 ? 1 : -1, 0, k % 2 ? 1.5 : -1.5), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, tuning, k < 2);
    }
    btRaycastVehicle_setSteeringValue_2(car, 0.25, 1);
    btRaycastVehicle_updateFriction_1(car, 1 / 60);
    answers.push(btRaycastVehicle_getSteeringValue_1(car, 1), btRaycastVehicle_getSteeringValue_1(car, 4),
                 btRaycastVehicle_getSteeringValue_1(car, 100000000));
    btDynamicsWorld_addAction_1(world, car);
    step(world, 3);
    return answers.join(',');
  },
  // Continuous dispatch would run a compound's child algorithms that
  // Bullet never made.
  continuousDispatch: function () {
    var world = newWorld();
    var compound = btCompoundShape_btCompoundShape_0();
    var at = btTransform_btTransform_0();
    btTransform_setIdentity_0(at);
    btCompoundShape_addChildShape_2(compound, at, btSphereShape_btSphereShape_1(1));
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, compound, 0));
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, btSphereShape_btSphereShape_1(1), 0.5));
    var info = btCollisionWorld_getDispatchInfo_0(world);
    btDispatcherInfo_set_m_dispatchFunc_1(info, 2);
    step(world, 2);
    return btDispatcherInfo_get_m_dispatchFunc_0(info);
  },
  // A pair cache given itself as its ghost callback would add every new
  // pair to itself for ever.
  pairCacheAsItsOwnCallback: function () {
    var world = newWorld();
    var cache = btCollisionWorld_getPairCache_0(world);
    btOverlappingPairCache_setInternalGhostPairCallback_1(cache, cache);
    var s = btSphereShape_btSphereShape_1(1);
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, s, 0));
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, s, 0.5));
    step(world, 2);
    return 'stepped';
  },
  // A level restart that keeps the broadphase: the pair cache the world
  // answered is the broadphase's, so the callback it keeps outlives the
  // world and its destroy is refused until the cache lets go of it.
  ghostCallbackOutlivesWorld: function () {
    var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
    var dispatcher = btCollisionDispatcher_btCollisionDispatcher_1(cfg);
    var broadphase = btDbvtBroadphase_btDbvtBroadphase_0();
    var solver = btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0();
    var first = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase, solver, cfg);
    var callback = btGhostPairCallback_btGhostPairCallback_0();
    btOverlappingPairCache_setInternalGhostPairCallback_1(btCollisionWorld_getPairCache_0(first), callback);
    btCollisionWorld___destroy___0(first);
    btGhostPairCallback___destroy___0(callback);
    var second = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase, solver, cfg);
    var s = btSphereShape_btSphereShape_1(1), a = body(1, s, 0), b = body(1, s, 0.5);
    btDiscreteDynamicsWorld_addRigidBody_1(second, a);
    btDiscreteDynamicsWorld_addRigidBody_1(second, b);
    step(second, 2);
    var moved = bodyY(b) !== 0.5;
    // A new callback frees the old one of its cache.
    var next = btGhostPairCallback_btGhostPairCallback_0();
    btOverlappingPairCache_setInternalGhostPairCallback_1(btDynamicsWorld_getPairCache_0(second), next);
    btGhostPairCallback___destroy___0(callback);
    btGhostPairCallback___destroy___0(callback);
    return moved;
  },
  // A ghost's pairs end only through its cache's ghost callback: the
  // callback is not cleared while a ghost holds pairs of the cache.
  ghostCallbackClearedUnderPairs: function () {
    var broadphase = btDbvtBroadphase_btDbvtBroadphase_0();
    var world = newWorld(broadphase);
    var cache = btDbvtBroadphase_getOverlappingPairCache_0(broadphase);
    btOverlappingPairCache_setInternalGhostPairCallback_1(cache, btGhostPairCallback_btGhostPairCallback_0());
    var capsule = btCapsuleShape_btCapsuleShape_2(0.5, 1);
    var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
    btPairCachingGhostObject_setCollisionShape_1(ghost, capsule);
    btPairCachingGhostObject_setCollisionFlags_1(ghost, 16);
    var character = btKinematicCharacterController_btKinematicCharacterController_4(ghost, capsule, 0.35, vec(0, 1, 0));
    btDiscreteDynamicsWorld_addCollisionObject_3(world, ghost, 32, -1);
    btDiscreteDynamicsWorld_addAction_1(world, character);
    var bodies = [];
    for (var i = 0; i < 3; i++) {
      bodies.push(body(0, btBoxShape_btBoxShape_1(vec(0.4, 0.4, 0.4)), 0.3 * i));
      btDiscreteDynamicsWorld_addRigidBody_1(world, bodies[i]);
    }
    step(world, 1);
    var held = btPairCachingGhostObject_getNumOverlappingObjects_0(ghost);
    B.btOverlappingPairCache_setInternalGhostPairCallback(cache, 0);
    btOverlappingPairCache_setInternalGhostPairCallback_1(btCollisionWorld_getPairCache_0(world), 0);
    bodies.forEach(function (b) { btDiscreteDynamicsWorld_removeRigidBody_1(world, b); btRigidBody___destroy___0(b); });
    var left = btPairCachingGhostObject_getNumOverlappingObjects_0(ghost);
    step(world, 3);
    btKinematicCharacterController_playerStep_2(character, world, 1 / 60);
    // With no ghost in a pair the callback may go; the ghost then learns of
    // no pair at all.
    btCollisionWorld_removeCollisionObject_1(world, ghost);
    btOverlappingPairCache_setInternalGhostPairCallback_1(cache, 0);
    btDiscreteDynamicsWorld_addCollisionObject_3(world, ghost, 32, -1);
    var late = body(0, btBoxShape_btBoxShape_1(vec(0.4, 0.4, 0.4)), 0);
    btDiscreteDynamicsWorld_addRigidBody_1(world, late);
    step(world, 1);
    var unseen = btPairCachingGhostObject_getNumOverlappingObjects_0(ghost);
    btDiscreteDynamicsWorld_removeRigidBody_1(world, late);
    btRigidBody___destroy___0(late);
    step(world, 1);
    return held + ',' + left + ',' + unseen;
  },
  // Compounds that hold the level below twice: the shapes Bullet visits
  // double per level, and the child that would pass the bound is refused.
  sharedChildCompounds: function () {
    var t = btTransform_btTransform_0(), ball = btSphereShape_btSphereShape_1(0.5);
    btTransform_setIdentity_0(t);
    var c = btCompoundShape_btCompoundShape_0(), level = 0;
    btCompoundShape_addChildShape_2(c, t, ball);
    btCompoundShape_addChildShape_2(c, t, ball);
    while (level < 30 && btCompoundShape_getNumChildShapes_0(c) === 2) {
      var up = btCompoundShape_btCompoundShape_0();
      btCompoundShape_addChildShape_2(up, t, c);
      btCompoundShape_addChildShape_2(up, t, c);
      c = up;
      level++;
    }
    // The level that reached the bound is used as a game would, away from the ball.
    var world = newWorld();
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(0, c, 0));
    btDiscreteDynamicsWorld_addRigidBody_1(world, body(1, ball, 5));
    step(world, 1);
    btCollisionShape_setLocalScaling_1(c, vec(1.5, 1.5, 1.5));
    return level + ',' + btCompoundShape_getNumChildShapes_0(c);
  },
  bodyWithoutShapeBounds: function () {
    var b = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_3(1, 0, 0));
    var min = vec(7, 7, 7), max = vec(7, 7, 7);
    btRigidBody_getAabb_2(b, min, max);
    return btVector3_x_0(min) + ',' + btVector3_x_0(max);
  },
};
var result;
try {
  result = cases[CASE]();
} catch (e) {
  result = 'threw ' + e;
}
alert('HOSTILE\n' + CASE + '=' + result + '\nEND');
