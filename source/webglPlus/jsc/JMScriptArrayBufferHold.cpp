/*
 * Resolves the caller's context to its global one, protects the object there, and undoes both in
 * reverse order.
 */
#include "JMScriptArrayBufferHold.h"

namespace zelo {

JMScriptArrayBufferHold::JMScriptArrayBufferHold(JSContextRef ctx, JSObjectRef object)
    : m_context(JSGlobalContextRetain(JSContextGetGlobalContext(ctx))), m_object(object) {
  JSValueProtect(m_context, m_object);
}

JMScriptArrayBufferHold::~JMScriptArrayBufferHold() {
  JSValueUnprotect(m_context, m_object);
  JSGlobalContextRelease(m_context);
}

} // namespace zelo
