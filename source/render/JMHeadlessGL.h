#pragma once
// A GL context of the engine's own with no window: EGL on Mesa's
// surfaceless platform, OpenGL ES 3, and a default framebuffer named 1 (the
// first one the fresh context makes) of a chosen size with RGBA8 colour,
// 24-bit depth and 8-bit stencil, bound on return. Tests and the headless
// program draw into it and read it back.
//
// Thread: the creating thread, where the context is current; release() or
// the destructor makes it current nowhere.
#include "JMDefaultFramebuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class JMHeadlessGL {
public:
  JMHeadlessGL(int32_t width, int32_t height);
  ~JMHeadlessGL();
  JMHeadlessGL(const JMHeadlessGL&) = delete;
  JMHeadlessGL& operator=(const JMHeadlessGL&) = delete;

  // False when no context could be made; error() says why.
  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  uint32_t framebuffer() const { return m_default.name(); }

  // The default framebuffer takes another size (the view turned).
  void resize(int32_t width, int32_t height);
  // The default framebuffer as RGBA rows, top row first.
  std::vector<unsigned char> readRGBA() const;
  // Writes readRGBA() as a PNG file; false with a log line on failure.
  bool writePng(const std::string& path) const;

private:
  bool createContext();
  bool createFramebuffer();
  void release();

  int32_t m_width;
  int32_t m_height;
  bool m_ok = false;
  std::string m_error;
  void* m_display = nullptr;
  void* m_context = nullptr;
  JMDefaultFramebuffer m_default;
};

} // namespace zelo
