#include "JMPhysicsInstall.h"

#include "JMFlatPhysics.h"
#include "JMPhysicsAccess.h"
#include "JMScriptEnvironment.h"
#include "JSCClassResetList.h"
#include "JSZeloMorixBullet.h"

namespace zelo {

namespace {

// Thread: script, at script-thread exit while the context still lives.
void releaseScriptPhysics() { phys::registry().releaseAll(&phys::emptyWorld); }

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
