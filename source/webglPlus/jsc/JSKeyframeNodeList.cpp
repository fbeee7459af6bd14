#include "JSKeyframeNodeList.h"

#include "JSCBinder.h"
#include "JSKeyframeNode.h"

namespace zelo {

namespace {
using KeyframeNodeListBinder = JSCBinder<JSKeyframeNodeList>;
} // namespace

void JSKeyframeNodeList::defineJSClass(JSObjectRef globalObject) {
  auto& b = KeyframeNodeListBinder::getInstance();
  b.addMethod("setNodeByIndex", KeyframeNodeListBinder::method<&JSKeyframeNodeList::setNodeByIndex>);
  b.addMethod("getNodeByIndex", KeyframeNodeListBinder::method<&JSKeyframeNodeList::getNodeByIndex>);
  b.addMethod("getCount", KeyframeNodeListBinder::method<&JSKeyframeNodeList::getCount>);
  b.addMethod("setCount", KeyframeNodeListBinder::method<&JSKeyframeNodeList::setCount>);
  b.m_bIsGlobal = false;
  b.endImpl(globalObject, "_morixKeyframeNodeList", nullptr);
}

JSValueRef JSKeyframeNodeList::setNodeByIndex(JSContextRef ctx, size_t argc,
                                              const JSValueRef argv[]) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  JSKeyframeNode* node = JSCBinder<JSKeyframeNode>::nativeOf(ctx, argv[1]);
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
  return held ? held : JSCBinder<JSKeyframeNode>::getInstance().makeEmpty(ctx);
}

JSValueRef JSKeyframeNodeList::getCount(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, static_cast<double>(nodes.size()));
}

JSValueRef JSKeyframeNodeList::setCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]) {
  if (argc < 1) return JSValueMakeUndefined(ctx);
  int32_t count = scriptCount(ctx, argv[0], kMaxNodes, "_morixKeyframeNodeList setCount");
  if (count >= 0) {
    nodes.resize(static_cast<size_t>(count), nullptr);
    m_nodeHolds.resize(static_cast<size_t>(count));
  }
  return JSValueMakeUndefined(ctx);
}

} // namespace zelo
