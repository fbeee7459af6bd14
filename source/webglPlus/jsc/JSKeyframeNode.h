#pragma once
// Script class "_morixKeyframeNode": one curve node. The keyframes in its
// slots and the Float32Array that receives its results are held alive while
// the node refers to them.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <vector>

#include "JMKeyframeNode.h"
#include "JMListNode.h"
#include "JsObjBase.h"
#include "JSHeldValue.h"

namespace zelo {

class JSKeyframeNode : public JsObjBase, public JMListNode, public JMKeyframeNode {
public:
  // The most entries a node's lists grow to from script.
  static constexpr int32_t kMaxEntries = 65536;

  static void defineJSClass();

  JSValueRef getIndexInList(JSContextRef ctx);
  void setIndexInList(JSContextRef ctx, JSValueRef value);
  JSValueRef getType(JSContextRef ctx);
  void setType(JSContextRef ctx, JSValueRef value);
  template <std::string JMKeyframeNode::*S>
  JSValueRef getText(JSContextRef ctx);
  template <std::string JMKeyframeNode::*S>
  void setText(JSContextRef ctx, JSValueRef value);
  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef getCount(JSContextRef ctx);
  template <std::vector<std::string> JMKeyframeNode::*L>
  void setCount(JSContextRef ctx, JSValueRef value);
  JSValueRef getKeyFramesCount(JSContextRef ctx);
  void setKeyFramesCount(JSContextRef ctx, JSValueRef value);

  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef countMethod(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef resizeMethod(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef setByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef getByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  template <std::vector<std::string> JMKeyframeNode::*L>
  JSValueRef join(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef keyFramesCountMethod(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef setKeyframeCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef setFloatKeyframe(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef setFloatArrayKeyframe(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getKeyframeByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getDataType(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getFloatData(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef setFloat32ArrayData(JSContextRef ctx, size_t argc, const JSValueRef argv[]);

private:
  void resizeKeyframes(JSContextRef ctx, JSValueRef count);
  // Slot i of the keyframes := key, held as script; false for a bad index.
  bool setKeyframe(JSContextRef ctx, JSValueRef index, JMKeyFrame* key, JSValueRef script);

  std::vector<JSHeldValue> m_keyframeHolds;
  JSHeldValue m_arrayHold;
};

// A count from script for a list of at most limit entries; logs and answers
// -1 when it is negative or above the limit.
int32_t scriptCount(JSContextRef ctx, JSValueRef value, int32_t limit, const char* where);
// An index from script into a list of size entries, or -1 with a log line.
int32_t scriptIndex(JSContextRef ctx, JSValueRef value, size_t size, const char* where);

} // namespace zelo
