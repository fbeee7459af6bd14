/*
 * Lets script set a keyframe's time and its four float arrays without copying the arrays. Each
 * array setter goes through holdScriptFloats, which stores the address and byte length of the
 * script's memory and protects the object that owns it, so pointer and hold must change together.
 */
#include "JSFloatArrayKeyframe.h"

#include "JMScriptBytes.h"
#include "JSCClass.h"
#include "JSValueConvert.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

bool holdScriptFloats(JSContextRef ctx, JSValueRef value, JMScriptFloats& bytes,
                      JSHeldValue& hold) {
  JMScriptBytes read;
  // Returning before either output is touched leaves the previous array in place and still held.
  if (!JMScriptBytes::read(ctx, value, read)) return false;
  hold.set(ctx, value);
  bytes.data = static_cast<const unsigned char*>(read.data);
  bytes.byteLength = read.byteLength;
  return true;
}

void JSFloatArrayKeyframe::defineJSClass() {
  auto& cls = JSCClass<JSFloatArrayKeyframe>::getInstance();
  cls.setStyle(kWebGLPlusClassStyle);
  cls.addMethod("setTime", &JSFloatArrayKeyframe::setTime);
  cls.addMethod("getTime", &JSFloatArrayKeyframe::getTime);
  cls.addMethod("setInTangent", &JSFloatArrayKeyframe::setArray<0>);
  cls.addMethod("setOutTangent", &JSFloatArrayKeyframe::setArray<1>);
  cls.addMethod("setValue", &JSFloatArrayKeyframe::setArray<2>);
  cls.addMethod("setData", &JSFloatArrayKeyframe::setArray<3>);
  cls.exportAsConstructor("_morixFloatArrayKeyframe");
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
  // The order must match the Slot numbers in defineJSClass: setValue is Slot 2, so it fills value
  // and m_arrays[2] and releases only the array held there before.
  JMScriptFloats* pairs[4] = {&inTangent, &outTangent, &value, &data};
  if (argc >= 1) holdScriptFloats(ctx, argv[0], *pairs[Slot], m_arrays[Slot]);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
