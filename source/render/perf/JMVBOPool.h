#pragma once
// A ring of 20 vertex buffers of 10240 bytes each, made together on first
// use, so each overlay draw call streams into a buffer the GPU has most
// likely finished reading.
//
// Thread: the GL thread.
#include <GLES3/gl3.h>

#include <cstdint>

namespace zelo {

class JMVBOPool {
public:
  static constexpr int32_t kCount = 20;
  static constexpr int32_t kBufferBytes = 10240;

  // The next buffer of the ring, 0 when they could not be made.
  GLuint getVBO();
  void release();
  bool created() const { return m_created; }

private:
  GLuint m_buffers[kCount] = {};
  int32_t m_next = 0;
  bool m_created = false;
};

} // namespace zelo
