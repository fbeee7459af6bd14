#pragma once
// The buffers each vertex array keeps in GL, as holds on the memory
// ledger. WebGL detaches a deleted buffer from every attribute (see
// JMVertexArrayTable), but GL detaches it only from the bound vertex
// array: the others keep it alive, and charged, until they point elsewhere
// or go.
//
// Thread: the GL thread, as the command target.
#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <unordered_map>

#include "JMGpuMemoryLedger.h"

namespace zelo {

class JMVertexArrayHolds {
public:
  static constexpr uint32_t kMaxAttribs = 32;

  explicit JMVertexArrayHolds(JMGpuMemoryLedger& ledger) : m_ledger(ledger) {}
  JMVertexArrayHolds(const JMVertexArrayHolds&) = delete;
  JMVertexArrayHolds& operator=(const JMVertexArrayHolds&) = delete;

  void bindVertexArray(GLuint name) { m_current = name; }
  // The bound array's attribute index now reads buffer (0: none).
  void pointer(GLuint index, GLuint buffer);
  // The bound array's index buffer is now buffer (0: none).
  void elements(GLuint buffer);
  // Before the ledger drops the buffer: GL detaches it from the bound
  // array only.
  void bufferDeleted(GLuint buffer);
  void vertexArrayDeleted(GLuint name);
  // The context's objects are gone (the ledger dropped every charge).
  void reset();

private:
  struct Holds {
    std::array<uint64_t, kMaxAttribs> attribs{};
    uint64_t elements = 0;
  };
  void replace(uint64_t& slot, GLuint buffer);

  JMGpuMemoryLedger& m_ledger;
  std::unordered_map<GLuint, Holds> m_arrays;
  GLuint m_current = 0;
};

} // namespace zelo
