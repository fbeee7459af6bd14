#pragma once
// Script class "_morixKeyframeNodeList": the curve nodes of one clip. The
// nodes in its slots are held alive while listed; getNodeByIndex answers the
// listed node's own script object.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include <vector>

#include "JMKeyframeNodeList.h"
#include "JMListNode.h"
#include "JsObjBase.h"
#include "JSHeldValue.h"

namespace zelo {

class JSKeyframeNodeList : public JsObjBase, public JMListNode, public JMKeyframeNodeList {
public:
  static constexpr int32_t kMaxNodes = 1 << 20;

  static void defineJSClass();

  JSValueRef setNodeByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getNodeByIndex(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef getCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef setCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]);

private:
  std::vector<JSHeldValue> m_nodeHolds;
};

} // namespace zelo
