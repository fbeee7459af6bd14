// Scripts that break what Bullet takes for granted, each run through the
// program on its own: every one is refused with a log line and the program
// carries on (under the sanitizers, with no memory fault).
#include "PhysicsGame.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

using HostileCase = ScriptCase;

// Each row drives one run: its name is set as CASE ahead of hostile.js, the script's HOSTILE alert
// must read name=answer, and the third field, where set, must occur somewhere in the program's
// output. A row with a null third field is judged by its answer and exit status alone. The log
// texts are matched as substrings, so a row may quote just the part of a message that identifies
// the refusal.
const HostileCase kHostileCases[] = {
    {"transformOfDestroyedBody", "7,0,0", "btTransform_getOrigin: not a live handle"},
    {"flatTransformOfDestroyedBody", "0", "btTransform_getOrigin_0: not a live handle"},
    {"kinematicTransformAcrossSteps", "true,true", nullptr},
    {"motionStateDestroysItself", "2", "ZeloMotionState___destroy___0: still in use"},
    {"characterOutsideWorld", "0,1,0", "ghost object is not in this world"},
    {"objectWithoutShape", "stepped", "has no collision shape"},
    {"compoundCycle", "1,1", "the child shape holds the compound"},
    {"deepCompounds", "64,64,true/false/true/true,true", "compound shapes may nest at most 64 deep"},
    {"stepTimes", "00000000,true,true", "the fixed time step must be above 0"},
    {"emptyMeshes", "0,0,true,0", "the mesh has no triangles"},
    {"emptyHullInStep", "true,0", "the convex hull has no points"},
    {"smallSweep", "true,5,0", "the broadphase holds as many objects as it was made for"},
    {"refusedWorldDestroy", "true,0", "btCollisionWorld___destroy___0: still in use"},
    {"heightfieldOfUnknownType", "0,0,0,made", "needs an ArrayBuffer or typed array of width * length samples"},
    {"worldWithoutParts", "0,0,true", "btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4: null handle"},
    {"rayHitOfDestroyedBody", "true,true,0,0,0,0", nullptr},
    {"shapeChangedInWorld", "1,true", nullptr},
    {"constraintBodiesOutsideWorld", "0,1", "a constraint joins a body that is not in this world"},
    {"sharedBroadphase", "true,0,0,true", "the broadphase belongs to another world"},
    {"proxyAfterRemoval", "1,0,0", "btBroadphaseProxy_get_m_collisionFilterGroup_0: not a live handle"},
    {"sweepOnAnotherCache", "0", "the pair cache belongs to another object"},
    {"characterUpdateOutsideWorld", "returned", "ghost object is not in this world"},
    {"vehicleParts", "0,0,0,0,0.25,0,0", "needs a chassis and a raycaster"},
    {"bodyWithoutShapeBounds", "7,7", "has no collision shape"},
    {"continuousDispatch", "1", "only 1 (discrete) is supported"},
    {"ghostCallbackOutlivesWorld", "true", "btGhostPairCallback___destroy___0: still in use"},
    {"ghostCallbackClearedUnderPairs", "3,0,0", "a ghost object holds pairs of this cache"},
    {"sharedChildCompounds", "14,1", "shapes through the compound"},
    {"pairCacheAsItsOwnCallback", "stepped", "btOverlappingPairCache_setInternalGhostPairCallback_1: not a live handle of the right kind"},
};

// The fixture keeps no state: the whole row is the parameter, so a failing case leaves the others
// to run and report.
class HostileScripts : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileScripts, AreRefusedAndTheProgramCarriesOn) {
  const HostileCase& c = GetParam();
  // CASE has to be defined before the script text that reads it. The name goes between single
  // quotes unescaped, so it must not contain a quote. The last arguments are thread mode 1 and 2
  // frames.
  GameRun run = runGame("var CASE = '" + std::string(c.name) + "';\n" + readScript("hostile.js"), 1, 2);
  // block() answers an empty string when the alert or its END is absent, so a script that stops
  // before reporting fails here. For emptyHullInStep the expected text is
  // "emptyHullInStep=true,0".
  EXPECT_EQ(run.block("HOSTILE"), std::string(c.name) + "=" + c.answer) << run.output;
  // saw() takes a std::string, which must not be built from a null pointer.
  if (c.log) {
    EXPECT_TRUE(run.saw(c.log)) << run.output;
  }
  // Checked apart from the answer, since the program can still fail after the alert. GameRun
  // starts status at -1, so a status that was never set does not pass.
  EXPECT_EQ(run.status, 0) << run.output;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the names in the table.
INSTANTIATE_TEST_SUITE_P(Cases, HostileScripts, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelo::test
