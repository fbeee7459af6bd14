#include "JMPhysicsInstall.h"

#include "JMFlatPhysics.h"
#include "JMPhysicsAccess.h"
#include "JMScriptEnvironment.h"
#include "JMShapeNesting.h"
#include "JSCClassResetList.h"
#include "JSZeloMorixBullet.h"

namespace zelo {

namespace {

// Thread: script, at script-thread exit while the context still lives.
void releaseScriptPhysics() {
  phys::registry().releaseAll(&phys::emptyWorld);
  // A compound left at exit (in a cycle of uses) is not freed: its address
  // may be another object's in the next context.
  JMShapeNesting::getInstance().clear();
}

} // namespace

void installPhysics() {
  provideEnvStep(JMEnvStep::Physics, [] {
    registerFlatPhysics();
    JSZeloMorixBullet::deleteLeftOver();
    JSZeloMorixBullet::defineJSObject(JSZeloMorixBullet::getInstance());
    getJSClassResetList().push_back(&releaseScriptPhysics);
  });
}

} // namespace zelo
