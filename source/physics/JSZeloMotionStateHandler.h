#pragma once
// The script-side holder of a flat-surface motion state: its own plain
// script object is `this` of the state's handler calls, and it owns the
// state's three value slots.
#include "JsObjBase.h"

namespace zelo {

class JSZeloMotionStateHandler : public JsObjBase {
public:
  // Thread: script.
  JSZeloMotionStateHandler() { initEmptyObject(); }
};

} // namespace zelo
