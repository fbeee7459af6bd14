#include "JSArrayBufferRef.h"

#include "JMWebGLPlus.h"
#include "JSCBinder.h"

namespace zelo {

namespace {
using ArrayBufferRefBinder = JSCBinder<JSArrayBufferRef>;
} // namespace

void JSArrayBufferRef::defineJSClass(JSObjectRef globalObject) {
  auto& b = ArrayBufferRefBinder::getInstance();
  b.addProperty("id", ArrayBufferRefBinder::getter<&JSArrayBufferRef::getId>, nullptr);
  b.addMethod("isSyncToRender", ArrayBufferRefBinder::method<&JSArrayBufferRef::isSyncToRenderMethod>);
  b.m_bIsGlobal = false;
  b.endImpl(globalObject, "ArrayBufferRef", nullptr);
}

JSArrayBufferRef::~JSArrayBufferRef() {
  JMWebGLPlus* module = JMWebGLPlus::instanceIfAny();
  if (m_id == 0 || !module || !module->scriptManager()) return;
  if (module->threadMode() == 2 && m_isSyncToRender) {
    // The render side may still hold a copy under this id: the slot stays
    // taken until the next frame hand-over deletes both.
    module->syncedManager()->addPendingDelete(m_id);
  } else {
    module->scriptManager()->deleteArrayBuffer(m_id);
  }
}

JSValueRef JSArrayBufferRef::getId(JSContextRef ctx) { return JSValueMakeNumber(ctx, m_id); }

JSValueRef JSArrayBufferRef::isSyncToRenderMethod(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSValueMakeBoolean(ctx, m_isSyncToRender);
}

} // namespace zelo
