/*
 * Gives scripts shared array buffers: the global object passes create, update and sync calls on to
 * JSArrayBufferOps with the current script context. Creating returns a handle object that owns its
 * reference, while update and sync name the buffer by the id such a handle reports.
 */
#include "JSWebGLPlusBuffers.h"

#include "JSArrayBufferOps.h"
#include "JSCClass.h"
#include "JSTlsData.h"

namespace zelo {

void JSArrayBufferHandle::defineJSClass() {
  auto& c = JSCClass<JSArrayBufferHandle>::getInstance();
  c.addProperty("id", &JSArrayBufferHandle::id);
  c.addMethod("isSyncToRender", &JSArrayBufferHandle::isSyncToRender);
  c.exportAsConstructor("ArrayBufferRef");
}

void JSWebGLPlusBuffers::defineJSObject() {
  auto& c = JSCClass<JSWebGLPlusBuffers>::getInstance();
  c.addMethod("createArrayBufferRef", &JSWebGLPlusBuffers::createArrayBufferRef);
  c.addMethod("updateArrayBufferRef", &JSWebGLPlusBuffers::updateArrayBufferRef);
  c.addMethod("syncArrayBufferDataToRuntime", &JSWebGLPlusBuffers::syncArrayBufferDataToRuntime);
  c.exportAsGlobalObject("webglPlus", new JSWebGLPlusBuffers());
  // Registered along with the global object, so one call sets up both the functions and the class
  // of the handles they return.
  JSArrayBufferHandle::defineJSClass();
}

JSValueRef JSWebGLPlusBuffers::createArrayBufferRef(JSValueRef data, int32_t type,
                                                    bool syncToRender, int32_t copy) {
  JSContextRef ctx = currentJSContext();
  auto ref = JSArrayBufferOps::createArrayBufferRef(ctx, data, type, syncToRender, copy);
  // A failed creation reaches the script as null, not as a handle whose id is 0.
  if (!ref) return JSValueMakeNull(ctx);
  // The handle takes over the reference, so it lives as long as the handle does.
  return JSCClass<JSArrayBufferHandle>::getInstance().wrapObject(
      new JSArrayBufferHandle(std::move(ref)));
}

bool JSWebGLPlusBuffers::updateArrayBufferRef(int32_t id, bool syncToRender, JSValueRef data) {
  return JSArrayBufferOps::updateArrayBufferRef(currentJSContext(), id, syncToRender, data);
}

bool JSWebGLPlusBuffers::syncArrayBufferDataToRuntime(int32_t id, bool syncToRender,
                                                      JSValueRef data) {
  return JSArrayBufferOps::syncArrayBufferDataToRuntime(currentJSContext(), id, syncToRender,
                                                        data);
}

} // namespace zelo
