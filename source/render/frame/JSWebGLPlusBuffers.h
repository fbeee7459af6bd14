#pragma once
// The shared-buffer half of the script object "webglPlus" and the class
// "ArrayBufferRef": what a script needs to hand "zelogl" its command encoder
// and bookkeeping buffers. The module's keyframe and skinning functions are
// not part of it.
//
// Thread: script, every member.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>

#include "JSArrayBufferRef.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

// Script object of one "ArrayBufferRef": releasing it gives the buffer back.
class JSArrayBufferHandle : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass();

  JSArrayBufferHandle() = default;
  explicit JSArrayBufferHandle(std::unique_ptr<JSArrayBufferRef> ref) : m_ref(std::move(ref)) {}

  int32_t id() { return m_ref ? m_ref->id() : 0; }
  bool isSyncToRender() { return m_ref && m_ref->isSyncToRender(); }

private:
  std::unique_ptr<JSArrayBufferRef> m_ref;
};

class JSWebGLPlusBuffers : public JsObjBase, public JSObjNode {
public:
  static void defineJSObject();

  JSValueRef createArrayBufferRef(JSValueRef data, int32_t type, bool syncToRender, int32_t copy);
  bool updateArrayBufferRef(int32_t id, bool syncToRender, JSValueRef data);
  bool syncArrayBufferDataToRuntime(int32_t id, bool syncToRender, JSValueRef data);
};

} // namespace zelo
