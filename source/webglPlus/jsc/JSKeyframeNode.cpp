#include "JSKeyframeNode.h"

#include "JMLog.h"
#include "JSCBinder.h"
#include "JSFloatArrayKeyframe.h"
#include "JSFloatKeyframe.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
using KeyframeNodeBinder = JSCBinder<JSKeyframeNode>;
using Node = JSKeyframeNode;
using Strings = std::vector<std::string> JMKeyframeNode::*;

constexpr Strings kOwnerPath = &JMKeyframeNode::ownerPath;
constexpr Strings kProperty = &JMKeyframeNode::property;
} // namespace

int32_t scriptCount(JSContextRef ctx, JSValueRef value, int32_t limit, const char* where) {
  int32_t count = jsValueToInt(ctx, value);
  if (count >= 0 && count <= limit) return count;
  logError("%s count %d outside 0 to %d", where, count, limit);
  return -1;
}

int32_t scriptIndex(JSContextRef ctx, JSValueRef value, size_t size, const char* where) {
  int32_t index = jsValueToInt(ctx, value);
  if (index >= 0 && static_cast<size_t>(index) < size) return index;
  logError("%s index %d outside 0 to %zu", where, index, size);
  return -1;
}

void JSKeyframeNode::defineJSClass(JSObjectRef globalObject) {
  auto& b = KeyframeNodeBinder::getInstance();
  b.addProperty("_indexInList", KeyframeNodeBinder::getter<&Node::getIndexInList>,
                KeyframeNodeBinder::setter<&Node::setIndexInList>);
  b.addProperty("type", KeyframeNodeBinder::getter<&Node::getType>, KeyframeNodeBinder::setter<&Node::setType>);
  b.addProperty("fullPath", KeyframeNodeBinder::getter<&Node::getText<&JMKeyframeNode::fullPath>>,
                KeyframeNodeBinder::setter<&Node::setText<&JMKeyframeNode::fullPath>>);
  b.addProperty("propertyOwner", KeyframeNodeBinder::getter<&Node::getText<&JMKeyframeNode::propertyOwner>>,
                KeyframeNodeBinder::setter<&Node::setText<&JMKeyframeNode::propertyOwner>>);
  b.addProperty("ownerPathCount", KeyframeNodeBinder::getter<&Node::getCount<kOwnerPath>>,
                KeyframeNodeBinder::setter<&Node::setCount<kOwnerPath>>);
  b.addProperty("keyFramesCount", KeyframeNodeBinder::getter<&Node::getKeyFramesCount>,
                KeyframeNodeBinder::setter<&Node::setKeyFramesCount>);
  b.addProperty("propertyCount", KeyframeNodeBinder::getter<&Node::getCount<kProperty>>,
                KeyframeNodeBinder::setter<&Node::setCount<kProperty>>);
  b.addMethod("getOwnerPathCount", KeyframeNodeBinder::method<&Node::countMethod<kOwnerPath>>);
  b.addMethod("getPropertyCount", KeyframeNodeBinder::method<&Node::countMethod<kProperty>>);
  b.addMethod("getKeyFramesCount", KeyframeNodeBinder::method<&Node::keyFramesCountMethod>);
  b.addMethod("_setOwnerPathCount", KeyframeNodeBinder::method<&Node::resizeMethod<kOwnerPath>>);
  b.addMethod("_setPropertyCount", KeyframeNodeBinder::method<&Node::resizeMethod<kProperty>>);
  b.addMethod("_setKeyframeCount", KeyframeNodeBinder::method<&Node::setKeyframeCount>);
  b.addMethod("_setOwnerPathByIndex", KeyframeNodeBinder::method<&Node::setByIndex<kOwnerPath>>);
  b.addMethod("_setPropertyByIndex", KeyframeNodeBinder::method<&Node::setByIndex<kProperty>>);
  b.addMethod("getOwnerPathByIndex", KeyframeNodeBinder::method<&Node::getByIndex<kOwnerPath>>);
  b.addMethod("getPropertyByIndex", KeyframeNodeBinder::method<&Node::getByIndex<kProperty>>);
  b.addMethod("_joinOwnerPath", KeyframeNodeBinder::method<&Node::join<kOwnerPath>>);
  b.addMethod("_joinProperty", KeyframeNodeBinder::method<&Node::join<kProperty>>);
  b.addMethod("_setKeyframeByIndex0", KeyframeNodeBinder::method<&Node::setFloatKeyframe>);
  b.addMethod("_setKeyframeByIndex1", KeyframeNodeBinder::method<&Node::setFloatArrayKeyframe>);
  b.addMethod("getKeyframeByIndex", KeyframeNodeBinder::method<&Node::getKeyframeByIndex>);
  b.addMethod("getDataType", KeyframeNodeBinder::method<&Node::getDataType>);
  b.addMethod("getFloatData", KeyframeNodeBinder::method<&Node::getFloatData>);
  b.addMethod("setFloat32ArrayData", KeyframeNodeBinder::method<&Node::setFloat32ArrayData>);
  b.m_bIsGlobal = false;
  b.endImpl(globalObject, "_morixKeyframeNode", nullptr);
}

JSValueRef JSKeyframeNode::getIndexInList(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, indexInList);
}
void JSKeyframeNode::setIndexInList(JSContextRef ctx, JSValueRef value) {
  indexInList = jsValueToInt(ctx, value);
}
JSValueRef JSKeyframeNode::getType(JSContextRef ctx) { return JSValueMakeNumber(ctx, type); }
void JSKeyframeNode::setType(JSContextRef ctx, JSValueRef value) { type = jsValueToInt(ctx, value); }

template <std::string JMKeyframeNode::*S>
JSValueRef JSKeyframeNode::getText(JSContextRef ctx) {
  return makeJSString(ctx, (this->*S).c_str(), (this->*S).size());
}
template <std::string JMKeyframeNode::*S>
void JSKeyframeNode::setText(JSContextRef ctx, JSValueRef value) {
  this->*S = toCString(ctx, value);
}

template <Strings L>
JSValueRef JSKeyframeNode::getCount(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, static_cast<double>((this->*L).size()));
}
template <Strings L>
void JSKeyframeNode::setCount(JSContextRef ctx, JSValueRef value) {
  int32_t count = scriptCount(ctx, value, kMaxEntries, "_morixKeyframeNode");
  if (count >= 0) (this->*L).resize(static_cast<size_t>(count));
}

JSValueRef JSKeyframeNode::getKeyFramesCount(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, static_cast<double>(keyframes.size()));
}
void JSKeyframeNode::setKeyFramesCount(JSContextRef ctx, JSValueRef value) {
  resizeKeyframes(ctx, value);
}

void JSKeyframeNode::resizeKeyframes(JSContextRef ctx, JSValueRef value) {
  int32_t count = scriptCount(ctx, value, kMaxEntries, "_morixKeyframeNode keyframes");
  if (count < 0) return;
  keyframes.resize(static_cast<size_t>(count), nullptr);
  m_keyframeHolds.resize(static_cast<size_t>(count));
}

template <Strings L>
JSValueRef JSKeyframeNode::countMethod(JSContextRef ctx, size_t, const JSValueRef[]) {
  return getCount<L>(ctx);
}
template <Strings L>
JSValueRef JSKeyframeNode::resizeMethod(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc >= 1) setCount<L>(ctx, argv[0]);
  return JSValueMakeUndefined(ctx);
}
template <Strings L>
JSValueRef JSKeyframeNode::setByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  int32_t index = scriptIndex(ctx, argv[0], (this->*L).size(), "_morixKeyframeNode set");
  if (index >= 0) (this->*L)[static_cast<size_t>(index)] = toCString(ctx, argv[1]);
  return JSValueMakeUndefined(ctx);
}
template <Strings L>
JSValueRef JSKeyframeNode::getByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc < 1) return JSValueMakeUndefined(ctx);
  int32_t index = scriptIndex(ctx, argv[0], (this->*L).size(), "_morixKeyframeNode get");
  if (index < 0) return JSValueMakeUndefined(ctx);
  const std::string& text = (this->*L)[static_cast<size_t>(index)];
  return makeJSString(ctx, text.c_str(), text.size());
}
template <Strings L>
JSValueRef JSKeyframeNode::join(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc < 1) return JSValueMakeUndefined(ctx);
  std::string separator = toCString(ctx, argv[0]);
  std::string joined;
  for (const std::string& entry : this->*L) {
    if (&entry != &(this->*L).front()) joined += separator;
    joined += entry;
  }
  return makeJSString(ctx, joined.c_str(), joined.size());
}

JSValueRef JSKeyframeNode::keyFramesCountMethod(JSContextRef ctx, size_t, const JSValueRef[]) {
  return getKeyFramesCount(ctx);
}

JSValueRef JSKeyframeNode::setKeyframeCount(JSContextRef ctx, size_t argc,
                                            const JSValueRef argv[]) {
  if (argc >= 1) resizeKeyframes(ctx, argv[0]);
  return JSValueMakeUndefined(ctx);
}

bool JSKeyframeNode::setKeyframe(JSContextRef ctx, JSValueRef indexValue, JMKeyFrame* key,
                                 JSValueRef script) {
  int32_t index = scriptIndex(ctx, indexValue, keyframes.size(), "_morixKeyframeNode keyframe");
  if (index < 0) return false;
  keyframes[static_cast<size_t>(index)] = key;
  m_keyframeHolds[static_cast<size_t>(index)].set(ctx, script);
  return true;
}

JSValueRef JSKeyframeNode::setFloatKeyframe(JSContextRef ctx, size_t argc,
                                            const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  if (JSFloatKeyframe* key = JSCBinder<JSFloatKeyframe>::nativeOf(ctx, argv[1]))
    setKeyframe(ctx, argv[0], key, argv[1]);
  return JSValueMakeUndefined(ctx);
}

JSValueRef JSKeyframeNode::setFloatArrayKeyframe(JSContextRef ctx, size_t argc,
                                                 const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  if (JSFloatArrayKeyframe* key = JSCBinder<JSFloatArrayKeyframe>::nativeOf(ctx, argv[1]))
    setKeyframe(ctx, argv[0], key, argv[1]);
  return JSValueMakeUndefined(ctx);
}

JSValueRef JSKeyframeNode::getKeyframeByIndex(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNull(ctx);
}

JSValueRef JSKeyframeNode::getDataType(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, dataType);
}

JSValueRef JSKeyframeNode::getFloatData(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, floatData);
}

JSValueRef JSKeyframeNode::setFloat32ArrayData(JSContextRef ctx, size_t argc,
                                               const JSValueRef argv[]) {
  if (argc >= 1) holdScriptFloats(ctx, argv[0], arrayData, m_arrayHold);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
