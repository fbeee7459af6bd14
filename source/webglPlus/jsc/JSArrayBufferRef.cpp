#include "JSArrayBufferRef.h"

#include "JMWebGLPlus.h"
#include "JSCClass.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

void JSArrayBufferRef::defineJSClass() {
  auto& cls = JSCClass<JSArrayBufferRef>::getInstance();
  cls.setStyle(kWebGLPlusClassStyle);
  cls.addProperty("id", &JSArrayBufferRef::getId);
  cls.addMethod("isSyncToRender", &JSArrayBufferRef::isSyncToRenderMethod);
  cls.exportAsConstructor("ArrayBufferRef");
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
