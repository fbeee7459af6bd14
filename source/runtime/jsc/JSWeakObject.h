#pragma once
// A weak reference to a script object, cleared by the collector when it
// finds the object unreachable. Finalizers run lazily, long after that: in
// between, a native object still exists while its script object is dead,
// and no native code may hand that object (or a value kept only by it) to
// the engine again. get() tells the two apart.
//
// Thread: script. Releasing needs the engine still there: the context's
// holder lets every handle go (releaseAll) before it releases the context,
// and a handle let go after that only forgets.
#include <JavaScriptCore/JavaScript.h>

struct OpaqueJSWeak;

namespace zelo {

class JSWeakObject {
public:
  JSWeakObject() = default;
  ~JSWeakObject() { reset(); }
  // Every handle of the thread goes, before its context is released.
  static void releaseAll();
  JSWeakObject(const JSWeakObject&) = delete;
  JSWeakObject& operator=(const JSWeakObject&) = delete;

  // Watches object (null: nothing) in the current context's group.
  void watch(JSObjectRef object);
  void reset();
  bool watching() const { return m_handle != nullptr; }
  // The object while it is reachable, null once the collector found it dead.
  JSObjectRef get() const;

private:
  const OpaqueJSWeak* m_handle = nullptr;
  JSContextGroupRef m_group = nullptr;
};

} // namespace zelo
