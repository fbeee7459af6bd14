#pragma once
// The script context of the calling thread. Whoever creates a script context
// (the script-thread driver) stores it here on that thread right after
// JSGlobalContextCreate and clears it, after the class resets ran, before
// JSGlobalContextRelease. Every conversion, slot call and registration of the
// binding frame reads it at the moment it runs; a thread without a context
// reads null, and release paths then leave the values alone.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class __TlsData {
public:
  static __TlsData& GetInstance();

  // Thread: script.
  void setContext(JSGlobalContextRef context);
  // Thread: any; null on a thread without a context.
  JSGlobalContextRef context() const;
};

// Shorthand for __TlsData::GetInstance().context().
JSGlobalContextRef currentJSContext();

} // namespace zelo
