#pragma once
// Script class "_callbackFuncObj": a numbered object holding script functions
// by index, so native work finishing later (captured pixels) can find the
// object by id in the runtime's table and call one of its functions.
// Thread: script, everything here.
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <memory>
#include <vector>

namespace zelo {

class JSCallbackFuncObj : public JsObjBase, public JSObjNode {
public:
  static constexpr int32_t kMaxIndex = 65535;

  // id 0, not entered in the table.
  JSCallbackFuncObj() = default;
  explicit JSCallbackFuncObj(int32_t id);
  ~JSCallbackFuncObj() override;

  static void defineJSClass();

  void addCallbackFunc(int32_t index, JSValueRef function);
  void testCall(int32_t index);
  // Calls the function at index with the one argument (an ArrayBuffer of pixels).
  void callJS(int32_t index, JSValueRef argument);
  int32_t id() const { return m_id; }

private:
  JSValueSlot* slotAt(int32_t index) const;

  int32_t m_id = 0;
  std::vector<std::unique_ptr<JSValueSlot>> m_callbacks;
};

} // namespace zelo
