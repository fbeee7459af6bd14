#pragma once
// The script object "zeloMorixBullet": Bullet physics for scripts. Every
// method converts its arguments, checks each handle against the physics
// registry, performs one Bullet operation and converts the result; the
// object keeps no physics state of its own. A refused handle makes the call
// answer 0 (or nothing) after one log line.
// Methods are named after the Bullet class and operation; the handle of
// the object acted on comes first. Their table is in JSZeloMorixBullet.cpp.
// Thread: script, every member.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>

namespace zelo {

class JSZeloMorixBullet : public JsObjBase, public JSObjNode {
public:
  static JSZeloMorixBullet* getInstance();
  static void deleteLeftOver();
  // Registers the methods and sets the object on the global object.
  static void defineJSObject(JSZeloMorixBullet* instance);
  ~JSZeloMorixBullet() override;


private:
  JSZeloMorixBullet();
};

} // namespace zelo
