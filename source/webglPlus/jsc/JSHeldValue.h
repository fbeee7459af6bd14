#pragma once
// A script object that a native object of the module refers to, protected
// from collection while held: a keyframe in a node, a node in a list, the
// typed array behind a keyframe's or node's bytes. Replacing or dropping it
// releases it (after the collector when dropped inside a finalizer).
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSHeldValue {
public:
  JSHeldValue() = default;
  ~JSHeldValue() { reset(); }
  JSHeldValue(JSHeldValue&& other) noexcept : m_value(other.m_value) { other.m_value = nullptr; }
  JSHeldValue& operator=(JSHeldValue&& other) noexcept;
  JSHeldValue(const JSHeldValue&) = delete;
  JSHeldValue& operator=(const JSHeldValue&) = delete;

  void set(JSContextRef ctx, JSValueRef value);
  void reset();
  JSValueRef get() const { return m_value; }

private:
  JSValueRef m_value = nullptr;
};

} // namespace zelo
