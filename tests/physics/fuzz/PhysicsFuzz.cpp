// libFuzzer target: the physics surfaces, the flat functions and the
// "zeloMorixBullet" object, called by a game in a whole engine as the morix
// program sets it up. Each input is one script: it builds a small scene
// (worlds, bodies with every kind of motion state, a character, a
// constraint, meshes, callbacks), then calls functions of either surface
// picked by the input with handles picked from the scene (live, destroyed,
// foreign, interior, 0), values and sizes from a table and the handles
// earlier calls answered; motion-state handlers make calls of their own
// from inside Bullet. At the end the script destroys what it can, so inputs
// do not pile up objects.
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzEngine.h"
#include "FuzzInit.h"
#include "PhysicsFuzzGame.h"

namespace {

using namespace zelo;

struct PhysicsFunction {
  std::string name;
  int arity;
  bool object;  // a method of "zeloMorixBullet"
};

// The flat names end in their argument count (constants take none); the
// object list gives it.
std::vector<PhysicsFunction> readPhysicsFunctions() {
  std::vector<PhysicsFunction> functions;
  std::ifstream flat(std::string(MORIX_SOURCE_DIR) + "/tests/physics/data/flat-names.txt");
  for (std::string name; std::getline(flat, name);) {
    if (name.empty()) continue;
    const char* count = name.c_str() + name.rfind('_') + 1;
    functions.push_back({name, std::isdigit(static_cast<unsigned char>(*count)) ? std::atoi(count) : 0,
                         false});
  }
  std::ifstream object(std::string(MORIX_SOURCE_DIR) + "/tests/physics/data/object-names.txt");
  std::string name;
  for (int arity; object >> name >> arity;) functions.push_back({name, arity, true});
  return functions;
}

const std::vector<PhysicsFunction>& physicsFunctions() {
  static const std::vector<PhysicsFunction> functions = readPhysicsFunctions();
  return functions;
}

// Values and sizes beside the handles: indices at and past the ends,
// counts Bullet sizes arrays by, numbers a conversion may mangle.
const char* const kPhysicsValues[] = {
    "0",    "1",     "2",      "3",          "5",          "-1",        "0.5",
    "1/60", "100",   "65536",  "2147483647", "-2147483648", "4294967297", "1e9",
    "1e30", "-1e30", "NaN",    "Infinity",   "-Infinity",  "true",      "false",
    "null", "undefined", "'7'", "{}",        "[]",         "F.noop",    "F.handler"};

class ScriptWriter : public PhysicsFuzzBytes {
public:
  using PhysicsFuzzBytes::PhysicsFuzzBytes;

  std::string script() {
    return PhysicsFuzzBytes::script(
        "(function () { var F = __fuzz, B = zeloMorixBullet, h = F.setup();\n"
        "function R(x) { if (typeof x === 'number' && x !== 0 && h.length < 4096) h.push(x); }\n",
        [this] { return call(); }, "F.cleanup(h); })();\n");
  }

private:

  std::string call() {
    const auto& functions = physicsFunctions();
    size_t pick = (size_t{next()} << 8 | next()) % functions.size();
    const PhysicsFunction& f = functions[pick];
    // Mostly the right count; sometimes one short or one over.
    uint8_t shape = next();
    int count = f.arity + (shape >= 240 ? -1 : shape >= 224 ? 1 : 0);
    std::string js = "try { R(" + std::string(f.object ? "B." : "") + f.name + "(";
    for (int a = 0; a < count; ++a) {
      if (a) js += ", ";
      js += argument();
    }
    return js + ")); } catch (e) {}\n";
  }

  std::string argument() {
    uint8_t b = next();
    if (b < 160) return "h[" + std::to_string(b) + " % h.length]";
    return kPhysicsValues[(b - 160) % (sizeof kPhysicsValues / sizeof kPhysicsValues[0])];
  }

};

const char* const kPhysicsGame = R"JS(
function body(mass, state, shape) {
  return btRigidBody_btRigidBody_1(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      mass, state, shape, V(1, 1, 1)));
}
// One collision configuration for every input: it is the costly part of a
// world (its pools) and the inputs never see its handle.
var CFG = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
F.setup = function () {
  var parts = [btCollisionDispatcher_btCollisionDispatcher_1(CFG), btDbvtBroadphase_btDbvtBroadphase_0(),
      btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0(),
      btCollisionDispatcher_btCollisionDispatcher_1(CFG),
      btAxisSweep3_btAxisSweep3_3(V(-10, -10, -10), V(10, 10, 10), 3),
      btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0()];
  var world = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(parts[0], parts[1], parts[2], CFG);
  var small = btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(parts[3], parts[4], parts[5], CFG);
  btDiscreteDynamicsWorld_setGravity_1(world, V(0, -10, 0));
  var box = btBoxShape_btBoxShape_1(V(5, 1, 5)), ball = btSphereShape_btSphereShape_1(0.5);
  var ground = body(0, btDefaultMotionState_btDefaultMotionState_1(T(-1)), box);
  btDiscreteDynamicsWorld_addRigidBody_1(world, ground);
  var flatState = ZeloMotionState_ZeloMotionState_0();
  ZeloMotionState_setNativeGetWorldTransform_1(flatState, F.handler);
  ZeloMotionState_setNativeSetWorldTransform_1(flatState, F.handler);
  var flatBody = body(1, flatState, ball);
  btDiscreteDynamicsWorld_addRigidBody_1(world, flatBody);
  var objectBody = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(
      1, B.zeloMotionState_create(), ball, B.btVector3_create(1, 1, 1)));
  B.btDiscreteDynamicsWorld_addRigidBody(world, objectBody, 1, -1);
  var kinematic = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(
      0, B.zeloMotionState_create(), ball, B.btVector3_create(0, 0, 0)));
  B.btCollisionObject_setCollisionFlags(kinematic, 2);
  B.btDiscreteDynamicsWorld_addRigidBody(world, kinematic, 1, -1);
  var ghost = btPairCachingGhostObject_btPairCachingGhostObject_0();
  btCollisionObject_setCollisionShape_1(ghost, ball);
  var character = btKinematicCharacterController_btKinematicCharacterController_4(ghost, ball, 0.35, V(0, 1, 0));
  var joint = btPoint2PointConstraint_btPoint2PointConstraint_2(flatBody, V(0, 1, 0));
  btDiscreteDynamicsWorld_addConstraint_1(world, joint);
  var mesh = btTriangleMesh_btTriangleMesh_0();
  btTriangleMesh_addTriangle_3(mesh, V(0, 0, 0), V(1, 0, 0), V(0, 0, 1));
  var hull = btConvexHullShape_btConvexHullShape_0();
  var compound = btCompoundShape_btCompoundShape_0();
  btCompoundShape_addChildShape_2(compound, T(1), box);
  var ray = ClosestRayResultCallback_ClosestRayResultCallback_2(V(0, 10, 0), V(0, -10, 0));
  var sweep = ClosestConvexResultCallback_ClosestConvexResultCallback_2(V(0, 10, 0), V(0, -10, 0));
  var dead = [V(1, 2, 3), body(1, btDefaultMotionState_btDefaultMotionState_0(), ball), T(0)];
  btVector3___destroy___0(dead[0]);
  btCollisionObject___destroy___0(dead[1]);
  btTransform___destroy___0(dead[2]);
  var transform = btCollisionObject_getWorldTransform_0(flatBody);
  return [0, 1, 8, -1, 4096, flatBody + 8, transform + 4, world, small, box, ball, ground,
          flatState, flatBody, objectBody, kinematic, ghost, character, joint, mesh, hull,
          compound, ray, sweep, transform, btTransform_getOrigin_0(transform),
          B.btDiscreteDynamicsWorld_getGravity(world), B.btVector3_create(1, 1, 1),
          B.btQuaternion_create(0, 0, 0, 1), T(2)].concat(parts, dead);
};
// Users go before what they use, so a second round frees what the first
// left in use.
F.cleanup = function (h) {
  F.inner = function () {};
  for (var round = 0; round < 2; round++) {
    for (var i = h.length - 1; i >= 5; i--) {
      for (var d = 0; d < DESTROYERS.length; d++) {
        try { DESTROYERS[d](h[i]); } catch (e) {}
      }
    }
  }
};
this.__fuzz = F;
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string game = std::string(kPhysicsFuzzCommon) + kPhysicsGame;
  static FuzzEngine* engine = new FuzzEngine("physics-fuzz", game.c_str());
  engine->runtime->runJS(ScriptWriter(data, size).script());
  engine->runtime->renderFrame();
  return 0;
}
