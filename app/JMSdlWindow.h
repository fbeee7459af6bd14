#pragma once
// The morix window: SDL2 with an OpenGL ES 3 context through SDL's EGL
// driver. The engine draws into a framebuffer of the window's size that is
// the first one the context makes (name 1, the engine's default
// framebuffer, as on the headless context); each present copies it to the
// window and swaps. The left button and motion while it is held become
// touches; every button and motion also goes out as mouse records.
//
// Thread: main, everything here.
#include <cstdint>
#include <string>
#include <vector>

#include "JMInputEvents.h"

struct SDL_Window;
union SDL_Event;

namespace zelo {

class JMSdlWindow {
public:
  JMSdlWindow(int32_t width, int32_t height, const std::string& title);
  ~JMSdlWindow();
  JMSdlWindow(const JMSdlWindow&) = delete;
  JMSdlWindow& operator=(const JMSdlWindow&) = delete;

  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  // Copies the frame to the window and shows it.
  void present();
  // Handles pending window events; false once the window was closed.
  // touches gets the mouse as touch records, mice as mouse records.
  bool pollEvents(std::vector<JMRawTouches>& touches, std::vector<JMMouseRecord>& mice);
  // The frame as RGBA rows, top row first.
  std::vector<unsigned char> readRGBA() const;

private:
  bool createFramebuffer();
  bool mouseRecord(const SDL_Event& event, JMMouseRecord& mouse);

  int32_t m_width;
  int32_t m_height;
  bool m_ok = false;
  std::string m_error;
  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  uint32_t m_framebuffer = 0;
  uint32_t m_colour = 0;
  uint32_t m_depthStencil = 0;
  bool m_mouseDown = false;
  int32_t m_buttons = 0; // held, as a browser numbers them
};

} // namespace zelo
