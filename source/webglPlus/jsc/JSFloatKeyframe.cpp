/*
 * Exposes the four floats of a curve keyframe to script as properties and copies them between
 * keyframes. One get and one set template serve all four properties, with the Field argument
 * choosing the member through field(), while clone and cloneTo share copyValues.
 */
#include "JSFloatKeyframe.h"

#include "JSCClass.h"
#include "JSValueConvert.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

namespace {
using FloatKeyframeClass = JSCClass<JSFloatKeyframe>;

template <JSFloatKeyframe::Field F>
void addFloat(FloatKeyframeClass& cls, const char* name) {
  cls.addProperty(name, &JSFloatKeyframe::get<F>, &JSFloatKeyframe::set<F>);
}

// Copies member by member, so the target's JsObjBase and JMListNode state stays its own.
void copyValues(const JMFloatKeyframe& from, JMFloatKeyframe& to) {
  to.time = from.time;
  to.inTangent = from.inTangent;
  to.outTangent = from.outTangent;
  to.value = from.value;
}
} // namespace

void JSFloatKeyframe::defineJSClass() {
  auto& cls = FloatKeyframeClass::getInstance();
  cls.setStyle(kWebGLPlusClassStyle);
  addFloat<kTime>(cls, "time");
  addFloat<kInTangent>(cls, "inTangent");
  addFloat<kOutTangent>(cls, "outTangent");
  addFloat<kValue>(cls, "value");
  cls.addMethod("clone", &JSFloatKeyframe::clone);
  cls.addMethod("cloneTo", &JSFloatKeyframe::cloneTo);
  cls.exportAsConstructor("morixFloatKeyframe");
}

template <JSFloatKeyframe::Field F>
JSValueRef JSFloatKeyframe::get(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, field(F));
}

template <JSFloatKeyframe::Field F>
void JSFloatKeyframe::set(JSContextRef ctx, JSValueRef value) {
  field(F) = jsValueToFloat(ctx, value);
}

JSValueRef JSFloatKeyframe::clone(JSContextRef ctx, size_t, const JSValueRef[]) {
  auto* copy = new JSFloatKeyframe();
  copyValues(*this, *copy);
  // The copy is made on the heap because the script object wrapped around it outlives this call.
  return FloatKeyframeClass::getInstance().wrapNew(ctx, copy, nullptr);
}

JSValueRef JSFloatKeyframe::cloneTo(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  JSFloatKeyframe* target = argc >= 1 ? FloatKeyframeClass::nativeOf(ctx, argv[0]) : nullptr;
  // Without a usable target nothing is copied; passing the keyframe itself just writes each value
  // onto itself.
  if (target) copyValues(*this, *target);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
