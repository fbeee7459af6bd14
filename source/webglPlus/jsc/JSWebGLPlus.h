#pragma once
// The script global "webglPlus": its twelve functions and the definition of
// the module's classes. The functions work on the module object, not on
// this, so they may be called detached from "webglPlus".
//
// In thread mode 2 the uniform uploads, which read render-side buffers,
// are written into the command stream after the script's pending GL
// commands and run on the GL thread in order; in thread mode 1 the pending
// commands run first and the upload follows at once.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include "JMListNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSWebGLPlus : public JsObjBase, public JMListNode {
public:
  static JSWebGLPlus* getInstance();
  JSWebGLPlus() = default;
  ~JSWebGLPlus() override;

  // Defines "webglPlus", "ArrayBufferRef" and the four keyframe classes in
  // the thread's script context; their bindings reset with the context.
  static void defineJSClasses();
};

} // namespace zelo
