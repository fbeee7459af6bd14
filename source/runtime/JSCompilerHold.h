#pragma once
// What the engine's optimizing compiler holds on the page's objects. A
// compile running beside the script thread keeps the arguments of the call
// that started it (and that call's values) alive until its code is
// installed, which happens only when some script next reaches a tier-up
// check: an image or canvas the page dropped a moment before can then
// outlive any number of collections. Releasing the compiled code lets the
// compiles finish and go, as a browser does under memory pressure; the
// page's functions are compiled again as they get hot.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSCompilerHold {
public:
  // Runs at once when no script is running on the context's thread, else
  // once the running script has returned.
  static void release(JSContextRef ctx);
};

} // namespace zelo
