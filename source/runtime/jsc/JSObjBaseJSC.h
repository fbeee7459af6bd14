#pragma once
// Root of every native object that has a script object. A wrapped object's
// reference is weak: the script object owns the native object and its
// finalizer deletes it. An object that made its own plain script object
// (initEmptyObject) holds it strongly until it is destroyed.
// The collector may find a wrapped script object dead long before its
// finalizer deletes the native object: from then on getJSObject() answers
// null, so no task that arrives in between hands a dead object to the engine.
#include "JSWeakObject.h"

#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSObjBaseJSC {
public:
  JSObjBaseJSC() = default;
  virtual ~JSObjBaseJSC();
  JSObjBaseJSC(const JSObjBaseJSC&) = delete;
  JSObjBaseJSC& operator=(const JSObjBaseJSC&) = delete;

  // Thread: script. Keeps the script object alive while an asynchronous load
  // holds this object; unprotectJSObject undoes it (a second call does nothing).
  void protectJSObject();
  void unprotectJSObject();
  // Thread: script. A new protected plain script object as this object's own.
  void initEmptyObject();

  // The script object, null once it is dead (or when there is none).
  JSObjectRef getJSObject() const {
    return m_weak && m_alive.watching() ? m_alive.get() : m_jsObject;
  }
  // Whether a script object was ever attached and not yet finalized, dead
  // or alive: a second one must not be made.
  bool hasJSObject() const { return m_jsObject != nullptr; }
  bool isWeak() const { return m_weak; }
  // Thread: script. Set once by the class binding when it wraps this object.
  void attachJSObject(JSObjectRef object);
  // Thread: script (finalizer). The script object is going away.
  void detachJSObject();

private:
  JSObjectRef m_jsObject = nullptr;
  JSWeakObject m_alive;
  bool m_weak = true;
  bool m_protected = false;
};

} // namespace zelo
