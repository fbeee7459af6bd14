/*
 * Holds script functions in a vector of slots that may have gaps, and enters the object under its
 * id in the current JMOrderResManager when there is one. addCallbackFunc fills the slots, while
 * testCall and callJS look them up through slotAt, which answers null both for an index out of
 * range and for a gap.
 */
#include "JSCallbackFuncObj.h"

#include "JMLog.h"
#include "JMOrderResManager.h"
#include "JSCClass.h"

namespace zelo {

JSCallbackFuncObj::JSCallbackFuncObj(int32_t id) : m_id(id) {
  if (JMOrderResManager* table = JMOrderResManager::current()) table->setRes(id, this);
}

JSCallbackFuncObj::~JSCallbackFuncObj() {
  m_callbacks.clear();
  if (JMOrderResManager* table = JMOrderResManager::current()) table->clearRes(m_id, this);
}

void JSCallbackFuncObj::defineJSClass() {
  auto& cls = JSCClass<JSCallbackFuncObj>::getInstance();
  cls.addMethod("addCallbackFunc", &JSCallbackFuncObj::addCallbackFunc);
  cls.addMethod("testCall", &JSCallbackFuncObj::testCall);
  cls.addConstructor<int32_t>();
  cls.exportAsConstructor("_callbackFuncObj");
}

void JSCallbackFuncObj::addCallbackFunc(int32_t index, JSValueRef function) {
  // Checked before the resize below, so an index from script cannot grow the vector past 65536
  // entries.
  if (index < 0 || index > kMaxIndex) {
    JM_LOG_ERROR("JSCallbackFuncObj::addCallbackFunc error m_vFunc[%d] != NULL", index);
    return;
  }
  size_t at = static_cast<size_t>(index);
  // Index 5 on an empty vector makes six entries, of which the first five stay null until they are
  // filled.
  if (at >= m_callbacks.size()) m_callbacks.resize(at + 1);
  if (m_callbacks[at]) {
    JM_LOG_ERROR("JSCallbackFuncObj::addCallbackFunc error m_vFunc[%d] != NULL", index);
  } else {
    m_callbacks[at] = std::make_unique<JSValueSlot>();
  }
  // The slot itself stays: its function may be the one running right now.
  m_callbacks[at]->set(this, function);
}

JSValueSlot* JSCallbackFuncObj::slotAt(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_callbacks.size()) return nullptr;
  return m_callbacks[static_cast<size_t>(index)].get();
}

void JSCallbackFuncObj::testCall(int32_t index) {
  JSValueSlot* slot = slotAt(index);
  // A missing or empty slot is passed over silently here, whereas callJS logs a missing one.
  if (slot && !slot->isEmpty()) slot->callNoArgs();
}

void JSCallbackFuncObj::callJS(int32_t index, JSValueRef argument) {
  JSValueSlot* slot = slotAt(index);
  if (!slot) {
    JM_LOG_INFO("JSCallbackFuncObj::callJS error id=%d", index);
    return;
  }
  slot->callWithValue(argument);
}

} // namespace zelo
