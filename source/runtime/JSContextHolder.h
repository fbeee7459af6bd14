#pragma once
// The script context of one script thread: made on that thread, stored under
// the thread's context key so every binding call finds it, holding only the
// global function "gc" until the environment set-up runs.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSContextHolder {
public:
  ~JSContextHolder() { release(); }
  // Thread: the script thread.
  void create();
  void release();
  JSGlobalContextRef context() const { return m_context; }

private:
  JSGlobalContextRef m_context = nullptr;
  JSValueRef m_undefined = nullptr;
};

} // namespace zelo
