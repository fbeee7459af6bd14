#include "JMHeadlessGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "JMLog.h"
#include "JMPngFile.h"

namespace zelo {

JMHeadlessGL::JMHeadlessGL(int32_t width, int32_t height) : m_width(width), m_height(height) {
  m_ok = width > 0 && height > 0 && createContext() && createFramebuffer();
  if (!m_ok) logError("JMHeadlessGL %s", m_error.c_str());
}

JMHeadlessGL::~JMHeadlessGL() { release(); }

bool JMHeadlessGL::createContext() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    m_error = "has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    m_error = "cannot open the surfaceless display";
    return false;
  }
  m_display = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    m_error = "cannot bind OpenGL ES";
    return false;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    m_error = "cannot create an OpenGL ES 3 context";
    return false;
  }
  m_context = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    m_error = "cannot make the context current";
    return false;
  }
  return true;
}

bool JMHeadlessGL::createFramebuffer() {
  glGenFramebuffers(1, &m_framebuffer);
  if (m_framebuffer != 1) {
    m_error = "the first framebuffer is not named 1";
    return false;
  }
  GLuint renderbuffers[2];
  glGenRenderbuffers(2, renderbuffers);
  m_colour = renderbuffers[0];
  m_depthStencil = renderbuffers[1];
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            m_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    m_error = "the default framebuffer is incomplete";
    return false;
  }
  glViewport(0, 0, m_width, m_height);
  return true;
}

void JMHeadlessGL::release() {
  if (!m_display) return;
  if (m_context) {
    if (m_framebuffer) {
      glDeleteFramebuffers(1, &m_framebuffer);
      GLuint renderbuffers[2] = {m_colour, m_depthStencil};
      glDeleteRenderbuffers(2, renderbuffers);
    }
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
  eglReleaseThread();
  m_display = nullptr;
  m_context = nullptr;
}

std::vector<unsigned char> JMHeadlessGL::readRGBA() const {
  std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
  if (!m_ok) return pixels;
  GLint savedFramebuffer = 0, savedPack = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &savedPack);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, savedPack);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
  // GL's first row is the bottom one.
  size_t row = static_cast<size_t>(m_width) * 4;
  std::vector<unsigned char> swap(row);
  for (int32_t i = 0; i < m_height / 2; ++i) {
    unsigned char* top = pixels.data() + row * i;
    unsigned char* bottom = pixels.data() + row * (m_height - 1 - i);
    std::memcpy(swap.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, swap.data(), row);
  }
  return pixels;
}

bool JMHeadlessGL::writePng(const std::string& path) const {
  return JMPngFile::write(path, m_width, m_height, readRGBA());
}

} // namespace zelo
