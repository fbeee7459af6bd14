/*
 * Each operation reads the script value's bytes, picks a manager by syncToRender and passes
 * pointer and length on. Create with copy 0 and update also hand over a hold that keeps the script
 * object alive; sync passes none. While the module has no managers, they answer null or false.
 */
#include "JSArrayBufferOps.h"

#include "JMLog.h"
#include "JMScriptArrayBufferHold.h"
#include "JMScriptBytes.h"
#include "JMWebGLPlus.h"

namespace zelo {

namespace {
// Creates the module object if there is none, but not its managers, so the result can be null.
JMArrayBufferManager* managerFor(bool syncToRender) {
  return JMWebGLPlus::getInstance()->managerFor(syncToRender);
}
} // namespace

std::unique_ptr<JSArrayBufferRef> JSArrayBufferOps::createArrayBufferRef(JSContextRef ctx,
                                                                         JSValueRef data,
                                                                         int32_t type,
                                                                         bool syncToRender,
                                                                         int32_t copy) {
  JMScriptBytes bytes;
  if (!JMScriptBytes::read(ctx, data, bytes)) {
    logError("JSZeloGL::createArrayBufferRef type error");
    return nullptr;
  }
  JMArrayBufferManager* manager = managerFor(syncToRender);
  if (!manager) return nullptr;
  std::unique_ptr<IArrayBufferHold> hold;
  // Other copy values pass a null hold, leaving the script object free to be collected.
  if (copy == 0) hold = std::make_unique<JMScriptArrayBufferHold>(ctx, bytes.object);
  int32_t id = manager->createArrayBuffer(bytes.data, bytes.byteLength, type, copy,
                                          std::move(hold));
  // Valid ids start at 1; JSArrayBufferRef treats 0 as owning no buffer and releases nothing for
  // it.
  if (id < 1) return nullptr;
  return std::make_unique<JSArrayBufferRef>(id, syncToRender);
}

bool JSArrayBufferOps::updateArrayBufferRef(JSContextRef ctx, int32_t id, bool syncToRender,
                                            JSValueRef value) {
  JMScriptBytes bytes;
  if (!JMScriptBytes::read(ctx, value, bytes)) {
    logError("JSZeloGL::updateArrayBufferRef type error");
    return false;
  }
  JMArrayBufferManager* manager = managerFor(syncToRender);
  if (!manager || !manager->get(id)) {
    // Refused without taking a hold: an unknown id must not pin script memory.
    return manager ? manager->updateArrayBuffer(id, nullptr, 0) : false;
  }
  // The hold is built on the new object, so the bytes now pointed at have their own protection.
  return manager->updateArrayBuffer(id, bytes.data, bytes.byteLength,
                                    std::make_unique<JMScriptArrayBufferHold>(ctx, bytes.object));
}

bool JSArrayBufferOps::syncArrayBufferDataToRuntime(JSContextRef ctx, int32_t id,
                                                    bool syncToRender, JSValueRef value) {
  JMScriptBytes bytes;
  if (!JMScriptBytes::read(ctx, value, bytes)) {
    logError("JSZeloGL::syncArrayBufferDataToRuntime type error");
    return false;
  }
  JMArrayBufferManager* manager = managerFor(syncToRender);
  return manager && manager->syncArrayBufferDataToRuntime(id, bytes.data, bytes.byteLength);
}

} // namespace zelo
