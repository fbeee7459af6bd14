#pragma once
// Script class "morixFloatKeyframe": one keyframe of a float curve, with
// time, inTangent, outTangent and value as properties.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include "JMKeyFrame.h"
#include "JMListNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSFloatKeyframe : public JsObjBase, public JMListNode, public JMFloatKeyframe {
public:
  static void defineJSClass();

  enum Field { kTime, kInTangent, kOutTangent, kValue };
  template <Field F>
  JSValueRef get(JSContextRef ctx);
  template <Field F>
  void set(JSContextRef ctx, JSValueRef value);

  JSValueRef clone(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef cloneTo(JSContextRef ctx, size_t argc, const JSValueRef argv[]);

private:
  float& field(Field f) {
    return f == kTime ? time : f == kInTangent ? inTangent : f == kOutTangent ? outTangent : value;
  }
};

} // namespace zelo
