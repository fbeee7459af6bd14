#pragma once
// Script class "_morixFloatArrayKeyframe": one keyframe of a vector or
// quaternion curve. Its arrays are the script's own typed arrays, held alive
// while the keyframe refers to them.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include "JMKeyFrame.h"
#include "JMListNode.h"
#include "JsObjBase.h"
#include "JSHeldValue.h"

namespace zelo {

class JSFloatArrayKeyframe : public JsObjBase, public JMFloatArrayKeyframe, public JMListNode {
public:
  static void defineJSClass();

  JSValueRef setTime(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getTime(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  template <int Slot>
  JSValueRef setArray(JSContextRef ctx, size_t argc, const JSValueRef argv[]);

private:
  JSHeldValue m_arrays[4];
};

// Points bytes at a script ArrayBuffer or typed array and holds it; any
// other value changes nothing. Shared with the curve node's output array.
bool holdScriptFloats(JSContextRef ctx, JSValueRef value, JMScriptFloats& bytes,
                      JSHeldValue& hold);

} // namespace zelo
