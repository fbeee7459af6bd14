/*
 * Opens an SDL window with an OpenGL ES 3.0 context and gives the game a framebuffer of its own to
 * draw in, which present copies to the window. readRGBA reads that same framebuffer, so it does
 * not depend on what the window shows. pollEvents turns SDL's mouse events into browser-style
 * mouse records and, for the left button, into single-finger touches as well. The constructor
 * reports failure through m_ok and m_error, and the destructor copes with a setup that stopped
 * halfway.
 */
#include "JMSdlWindow.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace zelo {

JMSdlWindow::JMSdlWindow(int32_t width, int32_t height, const std::string& title)
    : m_width(width), m_height(height) {
  // The hint and the attributes below take effect only if set before the window and context they
  // apply to are created.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    m_error = SDL_GetError();
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!m_window) {
    m_error = SDL_GetError();
    return;
  }
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
    m_error = SDL_GetError();
    return;
  }
  SDL_GL_SetSwapInterval(1);
  m_ok = createFramebuffer();
}

JMSdlWindow::~JMSdlWindow() {
  if (m_context) {
    // The GL objects go while the context still exists; then the context, its window and SDL
    // itself, each before what it depends on.
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour) glDeleteRenderbuffers(1, &m_colour);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
  }
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_Quit();
}

bool JMSdlWindow::createFramebuffer() {
  glGenFramebuffers(1, &m_framebuffer);
  // The framebuffer has to get the name 1, so this must be the first one generated in the context;
  // any other name fails the setup.
  if (m_framebuffer != 1) {
    m_error = "the context's first framebuffer is not named 1";
    return false;
  }
  glGenRenderbuffers(1, &m_colour);
  glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
  glGenRenderbuffers(1, &m_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            m_depthStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    m_error = "the window's framebuffer is incomplete";
    return false;
  }
  // The framebuffer is left bound, so drawing lands in it from the start without a bind by the
  // caller.
  glViewport(0, 0, m_width, m_height);
  return true;
}

void JMSdlWindow::present() {
  GLint bound = 0;
  // The caller's binding is saved and put back after the swap, because the copy has to bind the
  // window's framebuffer 0 for drawing.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  SDL_GL_SwapWindow(m_window);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

namespace {

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 the side ones; a
// browser counts from 0 in the same order.
int32_t browserButton(uint8_t sdlButton) {
  return sdlButton >= 1 && sdlButton <= 5 ? sdlButton - 1 : -1;
}

int32_t browserButtonBit(int32_t button) {
  // The bits do not follow the button order: middle is button 1 with bit 4, right is button 2 with
  // bit 2. SDL's right button 3 thus becomes button 2, then bit 2.
  static const int32_t kBits[] = {1, 4, 2, 8, 16};
  return button >= 0 && button <= 4 ? kBits[button] : 0;
}

} // namespace

// The mouse as a browser reports it.
bool JMSdlWindow::mouseRecord(const SDL_Event& event, JMMouseRecord& mouse) {
  if (event.type == SDL_MOUSEMOTION) {
    // A move has no button of its own and carries 0; the buttons held are in m_buttons.
    mouse = {kMouseMove, event.motion.x, event.motion.y, 0, m_buttons};
    return true;
  }
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return false;
  int32_t button = browserButton(event.button.button);
  if (button < 0) return false;
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  // The mask changes before the record is filled, so a press includes its own button and a release
  // does not. With left held (1), pressing right gives 3 and releasing it gives 1 again.
  if (down) m_buttons |= browserButtonBit(button);
  else m_buttons &= ~browserButtonBit(button);
  mouse = {down ? kMouseDown : kMouseUp, event.button.x, event.button.y, button, m_buttons};
  return true;
}

bool JMSdlWindow::pollEvents(std::vector<JMRawTouches>& touches,
                             std::vector<JMMouseRecord>& mice) {
  SDL_Event event;
  bool open = true;
  // Drains the whole queue, even after a quit, which only turns the result false. Each continue in
  // the switch goes to the next event and skips the push of a touch.
  while (SDL_PollEvent(&event)) {
    JMMouseRecord mouse{};
    // Comes before the switch, so buttons and moves that make no touch are still recorded; a left
    // click yields both records.
    if (mouseRecord(event, mouse)) mice.push_back(mouse);
    JMRawTouches touch{};
    touch.count = 1;
    switch (event.type) {
    case SDL_QUIT:
      open = false;
      continue;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) continue;
      m_mouseDown = true;
      touch.action = 0;
      touch.xs[0] = event.button.x;
      touch.ys[0] = event.button.y;
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts as a touch only after a press seen here, so a touch never ends without
      // having begun.
      if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) continue;
      m_mouseDown = false;
      touch.action = 1;
      touch.xs[0] = event.button.x;
      touch.ys[0] = event.button.y;
      break;
    case SDL_MOUSEMOTION:
      // Moves with the left button up are no touch, as a finger off the screen reports nothing.
      if (!m_mouseDown) continue;
      touch.action = 2;
      touch.xs[0] = event.motion.x;
      touch.ys[0] = event.motion.y;
      break;
    default:
      continue;
    }
    touches.push_back(touch);
  }
  return open;
}

std::vector<unsigned char> JMSdlWindow::readRGBA() const {
  std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
  // Without a working framebuffer the picture is all zeros, at its full size.
  if (!m_ok) return pixels;
  GLint bound = 0, pack = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  // Rows must be packed without gaps for the copy below. With an alignment of 8, a row 3 pixels
  // wide would take 16 bytes, not 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  size_t row = static_cast<size_t>(m_width) * 4;
  std::vector<unsigned char> upright(pixels.size());
  // GL's first row is the bottom one, so the rows are turned over: at height 3, row 0 of the
  // result comes from row 2.
  for (int32_t y = 0; y < m_height; ++y)
    std::memcpy(upright.data() + row * y, pixels.data() + row * (m_height - 1 - y), row);
  return upright;
}

} // namespace zelo
