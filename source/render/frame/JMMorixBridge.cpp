/*
 * Moves a read-back's pixels into a task for the script thread and resolves the callback there by
 * its ids, so no script object is touched on the calling thread.
 */
#include "JMMorixBridge.h"

#include <memory>

#include "JMOrderResManager.h"
#include "JMScriptRuntime.h"
#include "JSCallbackFuncObj.h"
#include "JSValueConvert.h"

namespace zelo {

void JMMorixBridge::getPixelsRenderToJS(std::vector<unsigned char> pixels, int32_t, int32_t,
                                        int32_t callbackObjectId, int32_t callbackFunctionId) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target) return;
  // Shared ownership keeps the closure copyable without duplicating the pixels.
  auto block = std::make_shared<std::vector<unsigned char>>(std::move(pixels));
  target->postToScriptThread([block, callbackObjectId, callbackFunctionId] {
    // Looked up afresh: the runtime or the callback object may be gone when the task runs, and the
    // pixels are then dropped.
    JMScriptRuntime* current = JMScriptRuntime::getInstance();
    JMOrderResManager* table = current ? current->callbackTable() : nullptr;
    JSCallbackFuncObj* object = table ? table->getRes(callbackObjectId) : nullptr;
    if (!object) return;
    object->callJS(callbackFunctionId, createJSArrayBuffer(block->data(), block->size()));
  });
}

} // namespace zelo
