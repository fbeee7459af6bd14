// The "zeloMorixBullet" surface as a game sees it through the program.
#include "PhysicsGame.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

// The script prints its results as one named block of key=value lines, and each expected line is
// looked up in that block by itself, so the order in which the script runs its cases does not
// matter here.
TEST(ZeloMorixBullet, SurfaceCases) {
  GameRun run = runGame(readScript("surface.js"), 1);
  std::string got = run.block("SURFACE");
  // An empty block means the script never got as far as printing its results. Stopping here with
  // the whole output shows the cause once, instead of one failure for each expected line.
  ASSERT_FALSE(got.empty()) << run.output;
  const char* expected[] = {
      "vector=1,2,3",
      "scratch=true,0.7071",
      "allHits=true,3",
      "closest=true,1.5000,true",
      "sweep1=3,1,false",
      "sweep2=5,5",
      "masked=0",
      "spring=created",
      "fewer=callAsFunctionCallback can't find function",
      "new=can't new a global object",
      "override=42",
      "assign=SetProperty property is function object",
      "restored=1",
      "empty=SetProperty PropertyName is null",
      "ownProperty=5,true",
      "call=CallAsFunctionCallback this is null",
      "forged=CallAsFunctionCallback this is null",
      "derived=CallAsFunctionCallback this is null",
      "instanceof=true,false",
      "typeof=function",
      "isActive=false",
      "tScalarArray_at=0",
      "refusals=survived",
  };
  // EXPECT lets the loop go on after a mismatch, so one run shows every case that changed, each
  // with the block that was really printed.
  for (const char* line : expected) EXPECT_NE(got.find(line), std::string::npos) << line << "\n" << got;
  // Refused calls leave their reason in the run's output and not in the SURFACE block, so these
  // messages are looked for with saw. Without them a call that quietly did nothing would look the
  // same as one that was refused for the right reason.
  for (const char* log : {"btVector3_setValue: not a live handle", "btCollisionObject_destroy: still in use",
                          "btCollisionShape_destroy: not an object the script owns",
                          "btMotionState_destroy: not an object the script owns",
                          "enableSpring: index 9 outside 0..5", "tScalarArray_at: index 99"}) {
    EXPECT_TRUE(run.saw(log)) << log;
  }
}

TEST(ZeloMorixBullet, EveryMethodKeepsItsNameAndArgumentCount) {
  // Each method is a function of the object; one argument too few finds no
  // method to run.
  std::ifstream list(std::string(MORIX_SOURCE_DIR) + "/tests/physics/data/object-names.txt");
  std::string name, methods;
  int arity = 0;
  size_t count = 0;
  while (list >> name >> arity) methods += (count++ ? ",['" : "['") + name + "'," + std::to_string(arity) + "]";
  // This guards against a pass that proves nothing: with a missing or half-read list the script
  // would have few or no names to find fault with, and could still answer "230 ", since that
  // number is counted on the object itself.
  ASSERT_EQ(count, 230u);
  // The script calls a method of arity n with n - 1 zeros: arity 3 gets two, arity 1 gets none.
  // The call must throw exactly the "can't find function" text; a call that returns is noted as
  // "ran". Methods of arity 0 cannot be called with fewer, so for them just the presence of a
  // function is checked.
  std::string script = "var B = zeloMorixBullet, methods = [" + methods + R"(], bad = [];
methods.forEach(function (m) {
  if (typeof B[m[0]] !== 'function') { bad.push(m[0] + ' missing'); return; }
  if (m[1] === 0) return;
  try { B[m[0]].apply(B, new Array(m[1] - 1).fill(0)); bad.push(m[0] + ' ran'); }
  catch (e) { if (String(e) !== "callAsFunctionCallback can't find function") bad.push(m[0] + ': ' + e); }
});
var listed = Object.keys(B).filter(function (k) { return typeof B[k] === 'function'; }).length;
alert('METHODS\n' + listed + ' ' + bad.join(',') + '\nEND');
)";
  GameRun run = runGame(script, 1);
  // The number is how many functions the object lists, and the text after the space is the joined
  // complaints, so "230 " with nothing behind it means no complaint. An extra method not in the
  // list would show as "231 ".
  EXPECT_EQ(run.block("METHODS"), "230 ") << run.output;
}

TEST(ZeloMorixBullet, HandlersCannotPullTheWorldFromUnderAStep) {
  // The set handler tries to destroy its own body, remove it, destroy the
  // world and step again, all inside the step: each is refused, the step
  // finishes, and after it the script removes and destroys normally.
  std::string script = R"(
var B = zeloMorixBullet;
function vec(x, y, z) { return B.btVector3_create(x, y, z); }
var cfg = B.btDefaultCollisionConfiguration_create();
var world = B.btDiscreteDynamicsWorld_create(B.btCollisionDispatcher_create(cfg),
    B.btDbvtBroadphase_create(), B.btSequentialImpulseConstraintSolver_create(), cfg);
B.btDiscreteDynamicsWorld_setGravity(world, vec(0, -10, 0));
var state = B.zeloMotionState_create();
var body = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(1, state,
    B.btSphereShape_create(1), vec(1, 1, 1)));
B.btDiscreteDynamicsWorld_addRigidBody(world, body, 1, -1);
var inside = 0, thrown = 0;
morix.setSetWorldTransformFunction(function (id, t) {
  inside++;
  B.btDiscreteDynamicsWorld_removeRigidBody(world, body);
  B.btCollisionObject_destroy(body);
  B.btCollisionWorld_destroy(world);
  B.btDiscreteDynamicsWorld_stepSimulation(world, 1 / 60, 1, 1 / 60);
  if (inside == 2) { thrown++; throw new Error('handler failed'); }
});
for (var i = 0; i < 3; i++) B.btDiscreteDynamicsWorld_stepSimulation(world, 1 / 60, 1, 1 / 60);
var y = B.btVector3_y(B.btTransform_getOrigin(B.btCollisionObject_getWorldTransform(body)));
B.btDiscreteDynamicsWorld_removeRigidBody(world, body);
B.btCollisionObject_destroy(body);
B.btMotionState_destroy(state);
B.btCollisionWorld_destroy(world);
alert('INSIDE\n' + inside + ' ' + thrown + ' ' + (y < 0) + '\nEND');
)";
  GameRun run = runGame(script, 2);
  // Three outer steps call the handler once each. Had the removal inside the first step worked,
  // the later steps would not reach the handler; had the nested step run, the count could pass 3.
  // The one throw comes from the second call, and y below 0 shows that gravity still moved the
  // body.
  EXPECT_EQ(run.block("INSIDE"), "3 1 true") << run.output;
  EXPECT_TRUE(run.saw("refused while a simulation step or query runs")) << run.output;
  // The error thrown by the second handler call has to be reported, yet must not end the script:
  // the count of 3 above needs the third step to run after it.
  EXPECT_TRUE(run.saw("handler failed")) << run.output;
}

TEST(ZeloMorixBullet, ReloadFreesWhatTheScriptLeftAlive) {
  // Each page leaves a world full of bodies, a constraint with feedback
  // and motion states with handlers, then reloads: every reload frees
  // them all and the next page builds again.
  std::string script = R"(
var B = zeloMorixBullet;
function vec(x, y, z) { return B.btVector3_create(x, y, z); }
function t() { var x = B.btTransform_create(); B.btTransform_setIdentity(x); return x; }
var cfg = B.btDefaultCollisionConfiguration_create();
var world = B.btDiscreteDynamicsWorld_create(B.btCollisionDispatcher_create(cfg),
    B.btDbvtBroadphase_create(), B.btSequentialImpulseConstraintSolver_create(), cfg);
morix.setSetWorldTransformFunction(function () {});
var shape = B.btBoxShape_create(vec(1, 1, 1));
var bodies = [];
for (var i = 0; i < 20; i++) {
  var body = B.btRigidBody_create(B.btRigidBodyConstructionInfo_create(1,
      B.zeloMotionState_create(), shape, vec(1, 1, 1)));
  B.btDiscreteDynamicsWorld_addRigidBody(world, body, 1, -1);
  bodies.push(body);
}
var c = B.btGeneric6DofSpring2Constraint_create(bodies[0], t(), bodies[1], t(), 0);
B.btCollisionWorld_addConstraint(world, c, true);
B.btTypedConstraint_setJointFeedback(c, B.btJointFeedback_create());
B.btDiscreteDynamicsWorld_stepSimulation(world, 1 / 60, 1, 1 / 60);
alert('LOADED');
setTimeout(reloadJS, 50);
)";
  // A page reloads about every second frame: 20 frames make some ten.
  for (int mode : {1, 2}) {
    GameRun run = runGame(script, mode, 20);
    size_t loads = 0;
    // Moving one character past the start of a match is enough for find to go on to the next one,
    // so each load is counted once.
    for (size_t at = 0; (at = run.output.find("[alert] LOADED", at)) != std::string::npos; ++at) ++loads;
    // Two loads are the least that prove a page was built again after a reload. The bound stays
    // far below the expected ten so that the timing of a slow run does not fail the test.
    EXPECT_GE(loads, 2u) << run.output;
    EXPECT_FALSE(run.saw("physics objects left at exit")) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
  }
}

} // namespace
} // namespace zelo::test
