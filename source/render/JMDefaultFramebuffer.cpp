/*
 * Makes, resizes, reads back and clears an offscreen framebuffer with one colour and one
 * depth-stencil renderbuffer. create() comes first and leaves the framebuffer bound; resize() and
 * destroy() do nothing while the name is 0. Reading, resizing and clearing change GL state the
 * engine also uses, so they save the values they touch and put them back before returning.
 */
#include "JMDefaultFramebuffer.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace zelo {

std::string JMDefaultFramebuffer::create(int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  glGenFramebuffers(1, &m_framebuffer);
  // Fails when the context already made a framebuffer. The name is kept, so destroy() can still
  // delete it; the renderbuffer names are still 0, which GL ignores on deletion.
  if (m_framebuffer != 1) return "the first framebuffer is not named 1";
  GLuint renderbuffers[2];
  glGenRenderbuffers(2, renderbuffers);
  m_colour = renderbuffers[0];
  m_depthStencil = renderbuffers[1];
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            m_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return "the default framebuffer is incomplete";
  glViewport(0, 0, width, height);
  return {};
}

// The old picture is lost, since new storage has undefined contents, and the viewport is left for
// the caller to set.
void JMDefaultFramebuffer::resize(int32_t width, int32_t height) {
  if (!m_framebuffer || (width == m_width && height == m_height)) return;
  m_width = width;
  m_height = height;
  GLint bound = 0;
  // Just the renderbuffer binding is saved: the framebuffer refers to its attachments by name, so
  // it need not be bound while their storage changes.
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
  glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
}

// The width and height stay set, so a later readRGBA() still returns a block of the last size.
void JMDefaultFramebuffer::destroy() {
  if (!m_framebuffer) return;
  glDeleteFramebuffers(1, &m_framebuffer);
  GLuint renderbuffers[2] = {m_colour, m_depthStencil};
  glDeleteRenderbuffers(2, renderbuffers);
  m_framebuffer = m_colour = m_depthStencil = 0;
}

// The vector starts zeroed, so without a framebuffer the result is transparent black of width *
// height * 4 bytes.
std::vector<unsigned char> JMDefaultFramebuffer::readRGBA() const {
  std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
  if (!m_framebuffer) return pixels;
  GLint savedFramebuffer = 0, savedPack = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &savedPack);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  // A larger alignment could pad the rows: at 8, a row of 3 pixels grows from 12 to 16 bytes, and
  // the write would run past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, savedPack);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
  // GL's first row is the bottom one.
  size_t row = static_cast<size_t>(m_width) * 4;
  std::vector<unsigned char> swap(row);
  // Swaps rows from the outside in. With a height of 5 it swaps 0 with 4 and 1 with 3, and row 2
  // stays in place.
  for (int32_t i = 0; i < m_height / 2; ++i) {
    unsigned char* top = pixels.data() + row * i;
    unsigned char* bottom = pixels.data() + row * (m_height - 1 - i);
    std::memcpy(swap.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, swap.data(), row);
  }
  return pixels;
}

void JMDefaultFramebuffer::clearToOpaqueBlack() { clearTo(0, 0, 0, 1); }

void JMDefaultFramebuffer::clearTo(float red, float green, float blue, float alpha) {
  GLfloat colour[4];
  GLboolean mask[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  // glClear obeys the colour mask, so a channel the engine had masked off would keep its old
  // value.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

} // namespace zelo
