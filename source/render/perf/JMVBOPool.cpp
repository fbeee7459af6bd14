/*
 * Hands out vertex buffers in rotation, creating and sizing the whole set on the first request and
 * again after a release.
 */
#include "JMVBOPool.h"

namespace zelo {

GLuint JMVBOPool::getVBO() {
  if (!m_created) {
    GLint bound = 0;
    // Sizing a buffer means binding it, so the caller's binding is saved here and restored after
    // the loop.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    glGenBuffers(kCount, m_buffers);
    for (GLuint buffer : m_buffers) {
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, kBufferBytes, nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    m_created = true;
    m_next = 0;
  }
  GLuint buffer = m_buffers[m_next];
  m_next = (m_next + 1) % kCount;
  return buffer;
}

void JMVBOPool::release() {
  if (m_created) glDeleteBuffers(kCount, m_buffers);
  for (GLuint& buffer : m_buffers) buffer = 0;
  m_created = false;
  m_next = 0;
}

} // namespace zelo
