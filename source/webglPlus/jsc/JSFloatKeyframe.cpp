#include "JSFloatKeyframe.h"

#include "JSCBinder.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
using FloatKeyframeBinder = JSCBinder<JSFloatKeyframe>;

template <JSFloatKeyframe::Field F>
void addFloat(FloatKeyframeBinder& b, const char* name) {
  b.addProperty(name, FloatKeyframeBinder::getter<&JSFloatKeyframe::get<F>>,
                FloatKeyframeBinder::setter<&JSFloatKeyframe::set<F>>);
}

void copyValues(const JMFloatKeyframe& from, JMFloatKeyframe& to) {
  to.time = from.time;
  to.inTangent = from.inTangent;
  to.outTangent = from.outTangent;
  to.value = from.value;
}
} // namespace

void JSFloatKeyframe::defineJSClass(JSObjectRef globalObject) {
  auto& b = FloatKeyframeBinder::getInstance();
  addFloat<kTime>(b, "time");
  addFloat<kInTangent>(b, "inTangent");
  addFloat<kOutTangent>(b, "outTangent");
  addFloat<kValue>(b, "value");
  b.addMethod("clone", FloatKeyframeBinder::method<&JSFloatKeyframe::clone>);
  b.addMethod("cloneTo", FloatKeyframeBinder::method<&JSFloatKeyframe::cloneTo>);
  b.m_bIsGlobal = false;
  b.endImpl(globalObject, "morixFloatKeyframe", nullptr);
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
  return FloatKeyframeBinder::getInstance().transferObjPtrToJS(ctx, copy);
}

JSValueRef JSFloatKeyframe::cloneTo(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  JSFloatKeyframe* target = argc >= 1 ? FloatKeyframeBinder::nativeOf(ctx, argv[0]) : nullptr;
  if (target) copyValues(*this, *target);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
