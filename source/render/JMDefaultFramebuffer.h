#pragma once
// The engine's default framebuffer: the first framebuffer a fresh context
// makes (so it is named 1, the name the engine draws to), RGBA8 colour with
// 24-bit depth and 8-bit stencil, of a fixed size. The headless context and
// the window both draw into one.
//
// Thread: the thread where its context is current.
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class JMDefaultFramebuffer {
public:
  // Makes and binds it; empty on success, else why it failed.
  std::string create(int32_t width, int32_t height);
  // Gives its colour and depth-stencil new storage of another size, keeping
  // the names; the engine's bindings stay as they were. The context must be
  // current.
  void resize(int32_t width, int32_t height);
  // Deletes what create() made; the context must be current.
  void destroy();
  uint32_t name() const { return m_framebuffer; }
  // Its pixels as RGBA rows, top row first.
  std::vector<unsigned char> readRGBA() const;
  // Opaque black over the whole bound draw framebuffer (scissor off); the
  // engine's clear colour and colour mask stay as they were.
  static void clearToOpaqueBlack();
  // The same with another colour (premultiplied).
  static void clearTo(float red, float green, float blue, float alpha);

private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_framebuffer = 0;
  uint32_t m_colour = 0;
  uint32_t m_depthStencil = 0;
};

} // namespace zelo
