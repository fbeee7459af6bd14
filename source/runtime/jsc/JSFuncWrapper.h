#pragma once
// Keeps the two script functions of one global download (progress and
// completion) with a plain script object of its own as their `this`.
// Made and deleted on the script thread; the stop flag is read on the
// download thread.
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <atomic>

namespace zelo {

class JSFuncWrapper : public JsObjBase {
public:
  // Thread: script.
  JSFuncWrapper(JSValueRef first, JSValueRef second);
  // Thread: script.
  ~JSFuncWrapper() override;

  JSValueSlot& first() { return m_first; }
  JSValueSlot& second() { return m_second; }
  // Thread: script.
  void setStop(bool stop) { m_stop.store(stop, std::memory_order_relaxed); }
  // Thread: any (the download thread polls it).
  bool shouldStop() const { return m_stop.load(std::memory_order_relaxed); }

private:
  JSValueSlot m_first;
  JSValueSlot m_second;
  std::atomic<bool> m_stop{false};
};

} // namespace zelo
