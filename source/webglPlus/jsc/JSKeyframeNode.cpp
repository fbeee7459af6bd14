/*
 * Binds a curve node to script: its texts, two lists of strings, its keyframe slots and the array
 * for its results. Counts and indexes from script pass through scriptCount and scriptIndex, which
 * log and answer -1 for a bad one, and the caller then leaves the node unchanged. Script sets a
 * count first and fills the slots by index afterwards, since setting by index does not grow a
 * list. Keyframes and the result array are kept as bare pointers, each paired with a JSHeldValue
 * that keeps the script object alive.
 */
#include "JSKeyframeNode.h"

#include "JMLog.h"
#include "JSCClass.h"
#include "JSFloatArrayKeyframe.h"
#include "JSFloatKeyframe.h"
#include "JSValueConvert.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

namespace {
using Node = JSKeyframeNode;
using Strings = std::vector<std::string> JMKeyframeNode::*;

// Template arguments that choose the string list a method works on, so both lists share one set of
// methods.
constexpr Strings kOwnerPath = &JMKeyframeNode::ownerPath;
constexpr Strings kProperty = &JMKeyframeNode::property;
} // namespace

int32_t scriptCount(JSContextRef ctx, JSValueRef value, int32_t limit, const char* where) {
  int32_t count = jsValueToInt(ctx, value);
  // The limit itself is allowed: with 65536, both 0 and 65536 pass, while -1 and 65537 are
  // refused. As 0 is a valid count, callers must test for a negative answer, not for zero.
  if (count >= 0 && count <= limit) return count;
  logError("%s count %d outside 0 to %d", where, count, limit);
  return -1;
}

int32_t scriptIndex(JSContextRef ctx, JSValueRef value, size_t size, const char* where) {
  int32_t index = jsValueToInt(ctx, value);
  // The upper bound is exclusive: with size 3, indexes 0 to 2 pass and 3 gives -1, and an empty
  // list refuses every index. The sign is tested before the cast to size_t.
  if (index >= 0 && static_cast<size_t>(index) < size) return index;
  logError("%s index %d outside 0 to %zu", where, index, size);
  return -1;
}

void JSKeyframeNode::defineJSClass() {
  auto& cls = JSCClass<JSKeyframeNode>::getInstance();
  cls.setStyle(kWebGLPlusClassStyle);
  cls.addProperty("_indexInList", &Node::getIndexInList, &Node::setIndexInList);
  cls.addProperty("type", &Node::getType, &Node::setType);
  cls.addProperty("fullPath", &Node::getText<&JMKeyframeNode::fullPath>,
                  &Node::setText<&JMKeyframeNode::fullPath>);
  cls.addProperty("propertyOwner", &Node::getText<&JMKeyframeNode::propertyOwner>,
                  &Node::setText<&JMKeyframeNode::propertyOwner>);
  // A count can be reached as a property or through the get and underscore set methods below; both
  // ways end in the same getter and the same resize, so the checks are identical.
  cls.addProperty("ownerPathCount", &Node::getCount<kOwnerPath>, &Node::setCount<kOwnerPath>);
  cls.addProperty("keyFramesCount", &Node::getKeyFramesCount, &Node::setKeyFramesCount);
  cls.addProperty("propertyCount", &Node::getCount<kProperty>, &Node::setCount<kProperty>);
  cls.addMethod("getOwnerPathCount", &Node::countMethod<kOwnerPath>);
  cls.addMethod("getPropertyCount", &Node::countMethod<kProperty>);
  cls.addMethod("getKeyFramesCount", &Node::keyFramesCountMethod);
  cls.addMethod("_setOwnerPathCount", &Node::resizeMethod<kOwnerPath>);
  cls.addMethod("_setPropertyCount", &Node::resizeMethod<kProperty>);
  cls.addMethod("_setKeyframeCount", &Node::setKeyframeCount);
  cls.addMethod("_setOwnerPathByIndex", &Node::setByIndex<kOwnerPath>);
  cls.addMethod("_setPropertyByIndex", &Node::setByIndex<kProperty>);
  cls.addMethod("getOwnerPathByIndex", &Node::getByIndex<kOwnerPath>);
  cls.addMethod("getPropertyByIndex", &Node::getByIndex<kProperty>);
  cls.addMethod("_joinOwnerPath", &Node::join<kOwnerPath>);
  cls.addMethod("_joinProperty", &Node::join<kProperty>);
  // The suffix tells the keyframe kinds apart: 0 takes float keyframes and 1 takes float array
  // keyframes. Both store through setKeyframe.
  cls.addMethod("_setKeyframeByIndex0", &Node::setFloatKeyframe);
  cls.addMethod("_setKeyframeByIndex1", &Node::setFloatArrayKeyframe);
  cls.addMethod("getKeyframeByIndex", &Node::getKeyframeByIndex);
  cls.addMethod("getDataType", &Node::getDataType);
  cls.addMethod("getFloatData", &Node::getFloatData);
  cls.addMethod("setFloat32ArrayData", &Node::setFloat32ArrayData);
  cls.exportAsConstructor("_morixKeyframeNode");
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
  this->*S = jsValueToStdString(ctx, value);
}

template <Strings L>
JSValueRef JSKeyframeNode::getCount(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, static_cast<double>((this->*L).size()));
}
template <Strings L>
void JSKeyframeNode::setCount(JSContextRef ctx, JSValueRef value) {
  int32_t count = scriptCount(ctx, value, kMaxEntries, "_morixKeyframeNode");
  // A refused count leaves the list as it was. Growing adds empty strings, and shrinking drops
  // entries from the end.
  if (count >= 0) (this->*L).resize(static_cast<size_t>(count));
}

JSValueRef JSKeyframeNode::getKeyFramesCount(JSContextRef ctx) {
  return JSValueMakeNumber(ctx, static_cast<double>(keyframes.size()));
}
void JSKeyframeNode::setKeyFramesCount(JSContextRef ctx, JSValueRef value) {
  resizeKeyframes(ctx, value);
}

// Slot i of m_keyframeHolds keeps alive the object that keyframes[i] points into, so both lists
// must have the same length. Going from 5 to 3 removes pointers 3 and 4 first and then destroys
// their holds, which releases the objects; growing adds null pointers with empty holds.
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
  if (index >= 0) (this->*L)[static_cast<size_t>(index)] = jsValueToStdString(ctx, argv[1]);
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
  // Converted once, ahead of the loop, so no script value is converted while the loop holds
  // references into the list.
  std::string separator = jsValueToStdString(ctx, argv[0]);
  std::string joined;
  for (const std::string& entry : this->*L) {
    // Compares addresses, not text, so only the first entry goes without a separator even when
    // entries repeat: "a", "", "a" joined with "/" gives "a//a". An empty list skips the loop, so
    // front() is not called on it.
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
  // The slot points at the new keyframe before set releases the old one. Storing the same keyframe
  // again also works, because set protects the new value before it drops the held one.
  keyframes[static_cast<size_t>(index)] = key;
  m_keyframeHolds[static_cast<size_t>(index)].set(ctx, script);
  return true;
}

JSValueRef JSKeyframeNode::setFloatKeyframe(JSContextRef ctx, size_t argc,
                                            const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  // The object is looked up before the index is checked, so an unsuitable object is ignored
  // without a log line. Passing key as JMKeyFrame relies on its real type, as the compiler adjusts
  // the pointer for the several base classes.
  if (JSFloatKeyframe* key = JSCClass<JSFloatKeyframe>::nativeOf(ctx, argv[1]))
    setKeyframe(ctx, argv[0], key, argv[1]);
  return JSValueMakeUndefined(ctx);
}

JSValueRef JSKeyframeNode::setFloatArrayKeyframe(JSContextRef ctx, size_t argc,
                                                 const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  // Slots are typed as JMKeyFrame, so this kind goes through the same setKeyframe as the float
  // kind.
  if (JSFloatArrayKeyframe* key = JSCClass<JSFloatArrayKeyframe>::nativeOf(ctx, argv[1]))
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
  // arrayData refers to the script's own memory, so results written there show up in the script's
  // array without a copy. A value that is not an array buffer or typed array keeps the earlier
  // target.
  if (argc >= 1) holdScriptFloats(ctx, argv[0], arrayData, m_arrayHold);
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
