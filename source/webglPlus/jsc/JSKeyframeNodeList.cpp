/*
 * Gives script a list of curve nodes with a count it sets and slots it fills by index. Each slot
 * has two halves: a bare pointer in nodes for native code, and a hold in m_nodeHolds that keeps
 * the node's script object alive. Both lists are resized and written together, and setCount has to
 * come before setNodeByIndex, which does not grow the list.
 */
#include "JSKeyframeNodeList.h"

#include "JSCClass.h"
#include "JSKeyframeNode.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

void JSKeyframeNodeList::defineJSClass() {
  auto& cls = JSCClass<JSKeyframeNodeList>::getInstance();
  cls.setStyle(kWebGLPlusClassStyle);
  cls.addMethod("setNodeByIndex", &JSKeyframeNodeList::setNodeByIndex);
  cls.addMethod("getNodeByIndex", &JSKeyframeNodeList::getNodeByIndex);
  cls.addMethod("getCount", &JSKeyframeNodeList::getCount);
  cls.addMethod("setCount", &JSKeyframeNodeList::setCount);
  cls.exportAsConstructor("_morixKeyframeNodeList");
}

JSValueRef JSKeyframeNodeList::setNodeByIndex(JSContextRef ctx, size_t argc,
                                              const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  JSKeyframeNode* node = JSCClass<JSKeyframeNode>::nativeOf(ctx, argv[1]);
  // Tested before the index, so null cannot be stored to clear a slot; shrinking the list is what
  // drops a node.
  if (!node) return JSValueMakeUndefined(ctx);
  int32_t index = scriptIndex(ctx, argv[0], nodes.size(), "_morixKeyframeNodeList setNodeByIndex");
  if (index < 0) return JSValueMakeUndefined(ctx);
  nodes[static_cast<size_t>(index)] = node;
  m_nodeHolds[static_cast<size_t>(index)].set(ctx, argv[1]);
  return JSValueMakeUndefined(ctx);
}

JSValueRef JSKeyframeNodeList::getNodeByIndex(JSContextRef ctx, size_t argc,
                                              const JSValueRef argv[]) {
  if (argc < 1) return JSValueMakeUndefined(ctx);
  int32_t index = scriptIndex(ctx, argv[0], nodes.size(), "_morixKeyframeNodeList getNodeByIndex");
  if (index < 0) return JSValueMakeUndefined(ctx);
  JSValueRef held = m_nodeHolds[static_cast<size_t>(index)].get();
  // Returns the very object script stored, so identity and added properties survive; a slot not
  // yet filled gives an empty object of the node class.
  return held ? held : JSCClass<JSKeyframeNode>::getInstance().makeEmptyObject(ctx);
}

JSValueRef JSKeyframeNodeList::getCount(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, static_cast<double>(nodes.size()));
}

JSValueRef JSKeyframeNodeList::setCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc < 1) return JSValueMakeUndefined(ctx);
  int32_t count = scriptCount(ctx, argv[0], kMaxNodes, "_morixKeyframeNodeList setCount");
  if (count >= 0) {
    // New slots are null until filled, so code that walks nodes must expect null. Shrinking
    // removes the pointers before their holds release the nodes.
    nodes.resize(static_cast<size_t>(count), nullptr);
    m_nodeHolds.resize(static_cast<size_t>(count));
  }
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
