#pragma once
// Draws a framebuffer's colour over the bound draw framebuffer as a browser
// composites a canvas over what lies beneath it: premultiplied colour,
// weighed by the canvas's opacity, source over. A renderbuffer cannot be sampled, so the picture is first
// copied into a texture of the blender's own. Every piece of GL state the
// draw changes is put back, since the script's state lives in the same
// context.
//
// Thread: GL (the context must be current in every call).
#include <cstdint>

#include <GLES3/gl3.h>

namespace zelo {

class JMLayerBlender {
public:
  // source: a complete framebuffer of width x height; the rectangle is in
  // the target's pixels, rows from the bottom; opacity from 0 to 1. False
  // when GL refused the blender's program or texture (nothing drawn).
  bool blend(GLuint source, int32_t width, int32_t height, int32_t x, int32_t y, int32_t placedWidth,
             int32_t placedHeight, float opacity, GLuint target);
  // The same from a complete texture of premultiplied colour, sampled as
  // it is (a group's picture, drawn by the compositor itself).
  bool blendTexture(GLuint texture, int32_t x, int32_t y, int32_t placedWidth, int32_t placedHeight, bool scaled,
                    float opacity, GLuint target);

private:
  bool ensureProgram();
  bool ensureTexture(int32_t width, int32_t height);
  void draw(int32_t x, int32_t y, int32_t placedWidth, int32_t placedHeight, bool scaled, float opacity);

  GLuint m_program = 0;
  GLint m_opacityLocation = -1;
  GLuint m_vertexArray = 0;
  GLuint m_texture = 0;
  GLuint m_framebuffer = 0;
  int32_t m_textureWidth = 0, m_textureHeight = 0;
  bool m_failed = false;
};

} // namespace zelo
