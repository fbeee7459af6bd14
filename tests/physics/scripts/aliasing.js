// Handles that name Bullet's own storage, given back to a call on their
// owner that moves that storage, and handles of array elements after each
// call that replaces, grows, shrinks or frees the array. Answers one line
// per row: the value the call should have left (the storage was read before
// it moved), or "ended" when the old handle is refused afterwards (reads
// answer 0 and writes change nothing).
var B = zeloMorixBullet;
function vec(x, y, z) { return btVector3_btVector3_3(x, y, z); }
function at(x, y, z) { var t = btTransform_btTransform_0(); btTransform_setIdentity_0(t); btTransform_setOrigin_1(t, vec(x, y, z)); return t; }

function world() {
  var cfg = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
  return btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(btCollisionDispatcher_btCollisionDispatcher_1(cfg),
      btDbvtBroadphase_btDbvtBroadphase_0(), btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(), cfg);
}
// A row of boxes along x, one every 3 units from 0.
function boxes(w, count) {
  var box = btBoxShape_btBoxShape_1(vec(0.5, 0.5, 0.5));
  for (var i = 0; i < count; i++) {
    btDiscreteDynamicsWorld_addRigidBody_1(w, btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(0,
        btDefaultMotionState_btDefaultMotionState_1(at(i * 3, 0, 0)), box, vec(0, 0, 0))));
  }
  return w;
}
var scene = boxes(world(), 40);
function rayHits(toX) {
  var cb = AllHitsRayResultCallback_AllHitsRayResultCallback_2(vec(-5, 0, 0), vec(toX, 0, 0));
  btCollisionWorld_rayTest_3(scene, vec(-5, 0, 0), vec(toX, 0, 0), cb);
  return cb;
}
function sweepHits(toX) {
  var cb = AllConvexResultCallback_AllConvexResultCallback_2(vec(-5, 0, 0), vec(toX, 0, 0));
  btCollisionWorld_convexSweepTest_5(scene, btSphereShape_btSphereShape_1(0.2), at(-5, 0, 0), at(toX, 0, 0), cb, 0);
  return cb;
}
function car() {
  var w = world(), tuning = btVehicleTuning_btVehicleTuning_0();
  var chassis = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(1,
      btDefaultMotionState_btDefaultMotionState_0(), btBoxShape_btBoxShape_1(vec(1, 0.5, 2)), vec(1, 1, 1)));
  var c = btRaycastVehicle_btRaycastVehicle_3(tuning, chassis, btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(w));
  btRaycastVehicle_addWheel_7(c, vec(1, 2, 3), vec(0, -1, 0), vec(-1, 0, 0), 0.6, 0.4, tuning, true);
  return { car: c, tuning: tuning };
}
// Adds eight wheels, each from a part of the last one, and answers the
// last wheel's vector `get` as x,y,z.
function wheelsFrom(part, get) {
  var v = car();
  for (var i = 0; i < 8; i++) {
    var last = btRaycastVehicle_getWheelInfo_1(v.car, btRaycastVehicle_getNumWheels_0(v.car) - 1);
    var args = [vec(1, 2, 3), vec(0, -1, 0), vec(-1, 0, 0)];
    args[part.index] = part.of(v.car, last);
    btRaycastVehicle_addWheel_7(v.car, args[0], args[1], args[2], 0.6, 0.4, v.tuning, true);
  }
  var wheel = btRaycastVehicle_getWheelInfo_1(v.car, btRaycastVehicle_getNumWheels_0(v.car) - 1);
  var r = get(wheel);
  return [btVector3_x_0(r), btVector3_y_0(r), btVector3_z_0(r)].join(' ');
}
function element(array, i) { return B.tVector3Array_at(array, i); }
// Reads an old element handle after `change`, then writes through it.
function oldElement(array, change) {
  var e = element(array, 0);
  if (btVector3_x_0(e) === 0) return 'no hit';
  change();
  var x = btVector3_x_0(e);
  btVector3_setValue_3(e, 1e30, -1e30, 1e30);
  return x === 0 && btVector3_x_0(e) === 0 ? 'ended' : 'live ' + x;
}

var rows = {
  // Parts of the owner given back to the call that moves them.
  addWheelOwnDirection: function () {
    return wheelsFrom({ index: 1, of: function (c, w) { return btWheelInfo_get_m_wheelDirectionCS_0(w); } },
        function (w) { return RaycastInfo_get_m_wheelDirectionWS_0(btWheelInfo_get_m_raycastInfo_0(w)); });
  },
  addWheelOwnAxle: function () {
    return wheelsFrom({ index: 2, of: function (c, w) { return btWheelInfo_get_m_wheelAxleCS_0(w); } },
        function (w) { return RaycastInfo_get_m_wheelAxleWS_0(btWheelInfo_get_m_raycastInfo_0(w)); });
  },
  addWheelOwnConnection: function () {
    return wheelsFrom({ index: 0, of: function (c, w) { return btWheelInfo_get_m_chassisConnectionPointCS_0(w); } },
        function (w) { return btWheelInfo_get_m_chassisConnectionPointCS_0(w); });
  },
  addWheelOwnTransformOrigin: function () {
    return wheelsFrom({ index: 0, of: function (c, w) {
      btRaycastVehicle_updateWheelTransform_2(c, 0, false);
      return btTransform_getOrigin_0(btRaycastVehicle_getWheelTransformWS_1(c, 0));
    } }, function (w) { return btWheelInfo_get_m_chassisConnectionPointCS_0(w); });
  },
  pushBackOwnElement: function () {
    var array = AllHitsRayResultCallback_get_m_hitPointWorld_0(rayHits(1));
    for (var i = 0; i < 6; i++) tVector3Array_push_back_1(array, element(array, tVector3Array_size_0(array) - 1));
    return tVector3Array_size_0(array) + ' ' + btVector3_x_0(tVector3Array_at_1(array, 6));
  },
  pushBackOwnElementObjectSurface: function () {
    var cb = rayHits(1), array = B.AllHitsRayResultCallback_get_m_hitPointWorld(cb);
    for (var i = 0; i < 6; i++) tVector3Array_push_back_1(array, B.tVector3Array_at(array, 0));
    return B.tBtCollisionObjectArray_size(array) + ' ' + B.btVector3_x(B.tVector3Array_at(array, 6));
  },
  rayFromOwnHitPoint: function () {
    var cb = rayHits(1), points = AllHitsRayResultCallback_get_m_hitPointWorld_0(cb);
    btCollisionWorld_rayTest_3(scene, element(points, 0), vec(4, 0, 0), cb);
    return tVector3Array_size_0(points) + ' ' + btVector3_x_0(tVector3Array_at_1(points, 0));
  },
  arrayCopiedIntoItself: function () {
    var cb = rayHits(10), points = AllHitsRayResultCallback_get_m_hitPointWorld_0(cb);
    function xs() {
      var list = [];
      for (var i = 0; i < tVector3Array_size_0(points); i++) list.push(btVector3_x_0(tVector3Array_at_1(points, i)));
      return list.sort().join(' ');
    }
    var before = xs();
    AllHitsRayResultCallback_set_m_hitPointWorld_1(cb, points);
    return xs() === before ? before : 'changed ' + xs();
  },
  bodyGivenItsOwnTransform: function () {
    var body = btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(1,
        btDefaultMotionState_btDefaultMotionState_1(at(0, 4, 0)), btSphereShape_btSphereShape_1(1), vec(1, 1, 1)));
    var t = btCollisionObject_getWorldTransform_0(body);
    btRigidBody_setCenterOfMassTransform_1(body, t);
    btCollisionObject_setWorldTransform_1(body, t);
    btTransform_setOrigin_1(t, btTransform_getOrigin_0(t));
    return btVector3_y_0(btTransform_getOrigin_0(btCollisionObject_getWorldTransform_0(body)));
  },
  // Old element handles after each call that changes the array's storage.
  allHitsPointsReplaced: function () {
    var cb = rayHits(1), large = AllHitsRayResultCallback_get_m_hitPointWorld_0(rayHits(200));
    return oldElement(AllHitsRayResultCallback_get_m_hitPointWorld_0(cb), function () {
      AllHitsRayResultCallback_set_m_hitPointWorld_1(cb, large);
    });
  },
  allHitsNormalsReplaced: function () {
    var cb = rayHits(1), large = AllHitsRayResultCallback_get_m_hitNormalWorld_0(rayHits(200));
    return oldElement(AllHitsRayResultCallback_get_m_hitNormalWorld_0(cb), function () {
      AllHitsRayResultCallback_set_m_hitNormalWorld_1(cb, large);
    });
  },
  allConvexPointsReplaced: function () {
    var cb = sweepHits(1), large = AllConvexResultCallback_get_m_hitPointWorld_0(sweepHits(200));
    return oldElement(AllConvexResultCallback_get_m_hitPointWorld_0(cb), function () {
      AllConvexResultCallback_set_m_hitPointWorld_1(cb, large);
    });
  },
  allConvexNormalsReplaced: function () {
    var cb = sweepHits(1), large = AllConvexResultCallback_get_m_hitNormalWorld_0(sweepHits(200));
    return oldElement(AllConvexResultCallback_get_m_hitNormalWorld_0(cb), function () {
      AllConvexResultCallback_set_m_hitNormalWorld_1(cb, large);
    });
  },
  arrayGrown: function () {
    var points = AllHitsRayResultCallback_get_m_hitPointWorld_0(rayHits(1));
    return oldElement(points, function () { tVector3Array_push_back_1(points, vec(1, 1, 1)); });
  },
  arrayCleared: function () {
    var points = AllHitsRayResultCallback_get_m_hitPointWorld_0(rayHits(1));
    return oldElement(points, function () { tVector3Array_clear_0(points); });
  },
  arrayShrunk: function () {
    var points = AllHitsRayResultCallback_get_m_hitPointWorld_0(rayHits(1));
    return oldElement(points, function () { tVector3Array_pop_back_0(points); });
  },
  arrayRefilledByRay: function () {
    var cb = rayHits(1), points = AllHitsRayResultCallback_get_m_hitPointWorld_0(cb);
    return oldElement(points, function () { btCollisionWorld_rayTest_3(scene, vec(-5, 0, 0), vec(200, 0, 0), cb); });
  },
  arrayOwnerDestroyed: function () {
    var cb = rayHits(1);
    return oldElement(AllHitsRayResultCallback_get_m_hitPointWorld_0(cb), function () {
      AllHitsRayResultCallback___destroy___0(cb);
    });
  },
};
var lines = [];
for (var name in rows) {
  var answer;
  try { answer = rows[name](); } catch (e) { answer = 'threw ' + e; }
  lines.push(name + '=' + answer);
}
alert('ALIASING\n' + lines.join('\n') + '\nEND');
