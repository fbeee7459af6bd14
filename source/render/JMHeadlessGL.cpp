/*
 * The constructor opens a surfaceless display, makes an OpenGL ES 3 context current and then
 * creates the default framebuffer in it, stopping at the first step that fails. Drawing, resizing
 * and reading all go to that framebuffer, as the context has no EGL surface. release() undoes the
 * steps in reverse.
 */
#include "JMHeadlessGL.h"

#include "JMDriverOptions.h"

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
  requestDriverOptions();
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
  // Kept as soon as the display is open, so that release() has something to undo when a later step
  // fails.
  m_display = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    m_error = "cannot bind OpenGL ES";
    return false;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  // The context is never given a surface, so it needs no config to match one.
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
  // create() answers with an error text, and an empty one means success.
  m_error = m_default.create(m_width, m_height);
  return m_error.empty();
}

void JMHeadlessGL::release() {
  if (!m_display) return;
  if (m_context) {
    // The framebuffer goes while its context is still current, as GL calls need one.
    m_default.destroy();
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
  eglReleaseThread();
  // A null display makes a second release() return at once.
  m_display = nullptr;
  m_context = nullptr;
}

void JMHeadlessGL::resize(int32_t width, int32_t height) {
  if (!m_ok || width <= 0 || height <= 0) return;
  m_width = width;
  m_height = height;
  m_default.resize(width, height);
}

std::vector<unsigned char> JMHeadlessGL::readRGBA() const {
  // With no context there is nothing to read, so the picture is zeros: 2 x 3 gives 24 bytes.
  if (!m_ok) return std::vector<unsigned char>(static_cast<size_t>(m_width) * m_height * 4);
  return m_default.readRGBA();
}

bool JMHeadlessGL::writePng(const std::string& path) const {
  return JMPngFile::write(path, m_width, m_height, readRGBA());
}

} // namespace zelo
