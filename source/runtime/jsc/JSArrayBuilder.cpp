#include "JSArrayBuilder.h"

namespace zelo {

JSArrayBuilder::JSArrayBuilder(JSContextRef ctx)
    : m_ctx(ctx), m_array(ctx ? JSObjectMakeArray(ctx, 0, nullptr, nullptr) : nullptr) {}

void JSArrayBuilder::push(JSValueRef value) {
  if (m_array) JSObjectSetPropertyAtIndex(m_ctx, m_array, m_count++, value, nullptr);
}

} // namespace zelo
