/*
 * Appends by writing at m_count and advancing it; without a context the array stays null and push
 * does nothing.
 */
#include "JSArrayBuilder.h"

#include "JSOwnProperty.h"

namespace zelo {

JSArrayBuilder::JSArrayBuilder(JSContextRef ctx)
    : m_ctx(ctx), m_array(ctx ? JSObjectMakeArray(ctx, 0, nullptr, nullptr) : nullptr) {}

void JSArrayBuilder::push(JSValueRef value) {
  if (m_array) setOwnPropertyAtIndex(m_ctx, m_array, m_count++, value);
}

} // namespace zelo
