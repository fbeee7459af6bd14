#pragma once
// Native half of the script class "ArrayBufferRef": the handle of one shared
// buffer, addressed by (syncToRender, id). Its release gives the buffer back.
//
// Thread: the script thread.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

#include "JMListNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSArrayBufferRef : public JsObjBase, public JMListNode {
public:
  static void defineJSClass();

  JSArrayBufferRef() = default;
  JSArrayBufferRef(int32_t id, bool isSyncToRender) : m_id(id), m_isSyncToRender(isSyncToRender) {}
  ~JSArrayBufferRef() override;

  int32_t id() const { return m_id; }
  bool isSyncToRender() const { return m_isSyncToRender; }

  JSValueRef getId(JSContextRef ctx);
  JSValueRef isSyncToRenderMethod(JSContextRef ctx, size_t argc, const JSValueRef argv[]);

private:
  int32_t m_id = 0;
  bool m_isSyncToRender = false;
};

} // namespace zelo
