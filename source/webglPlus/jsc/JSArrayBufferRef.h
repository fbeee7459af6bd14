#pragma once
// Native half of the script class "ArrayBufferRef": the handle of one shared
// buffer, addressed by (syncToRender, id). Its release gives the buffer back.
//
// Thread: the script thread.
#include <cstdint>

namespace zelo {

class JSArrayBufferRef {
public:
  JSArrayBufferRef() = default;
  JSArrayBufferRef(int32_t id, bool isSyncToRender) : m_id(id), m_isSyncToRender(isSyncToRender) {}
  ~JSArrayBufferRef();
  JSArrayBufferRef(const JSArrayBufferRef&) = delete;
  JSArrayBufferRef& operator=(const JSArrayBufferRef&) = delete;

  int32_t id() const { return m_id; }
  bool isSyncToRender() const { return m_isSyncToRender; }

private:
  int32_t m_id = 0;
  bool m_isSyncToRender = false;
};

} // namespace zelo
