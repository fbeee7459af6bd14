#include "JSHeldValue.h"

#include "JSDeferredRelease.h"

namespace zelo {

JSHeldValue& JSHeldValue::operator=(JSHeldValue&& other) noexcept {
  if (this != &other) {
    reset();
    m_value = other.m_value;
    other.m_value = nullptr;
  }
  return *this;
}

void JSHeldValue::set(JSContextRef ctx, JSValueRef value) {
  // Protect first: value may be the one held now.
  if (value) JSValueProtect(ctx, value);
  reset();
  m_value = value;
}

void JSHeldValue::reset() {
  if (!m_value) return;
  JSDeferredRelease::unprotect(m_value);
  m_value = nullptr;
}

} // namespace zelo
