#include "JSFloatArrayKeyframe.h"

#include "JSCBinder.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
using FloatArrayKeyframeBinder = JSCBinder<JSFloatArrayKeyframe>;
} // namespace

bool holdScriptFloats(JSContextRef ctx, JSValueRef value, JMScriptFloats& bytes,
                      JSHeldValue& hold) {
  void* data = nullptr;
  int32_t length = 0;
  if (!getTypedArrayBytes(ctx, value, &data, &length)) return false;
  hold.set(ctx, value);
  bytes.data = static_cast<const unsigned char*>(data);
  bytes.byteLength = length;
  return true;
}

void JSFloatArrayKeyframe::defineJSClass(JSObjectRef globalObject) {
  auto& b = FloatArrayKeyframeBinder::getInstance();
  b.addMethod("setTime", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::setTime>);
  b.addMethod("getTime", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::getTime>);
  b.addMethod("setInTangent", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::setArray<0>>);
  b.addMethod("setOutTangent", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::setArray<1>>);
  b.addMethod("setValue", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::setArray<2>>);
  b.addMethod("setData", FloatArrayKeyframeBinder::method<&JSFloatArrayKeyframe::setArray<3>>);
  b.m_bIsGlobal = false;
  b.endImpl(globalObject, "_morixFloatArrayKeyframe", nullptr);
}

JSValueRef JSFloatArrayKeyframe::setTime(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc >= 1) time = jsValueToFloat(ctx, argv[0]);
  return JSValueMakeUndefined(ctx);
}

JSValueRef JSFloatArrayKeyframe::getTime(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, time);
}

template <int Slot>
JSValueRef JSFloatArrayKeyframe::setArray(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  JMScriptFloats* pairs[4] = {&inTangent, &outTangent, &value, &data};
  if (argc >= 1) holdScriptFloats(ctx, argv[0], *pairs[Slot], m_arrays[Slot]);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
