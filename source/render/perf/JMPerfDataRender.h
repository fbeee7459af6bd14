#pragma once
// Draws the performance overlay over a finished frame: a translucent
// 400 x 400 box 100 pixels in from the top-left corner, reference lines at
// 10, 16, 33, 50, 100 and 167 ms, and every entry of JMPerfHUD. It has its
// own program and vertex buffers and leaves the GL state as it found it.
// No allocation while drawing: vertices are built in the object's arrays.
//
// Thread: the GL thread.
#include <GLES3/gl3.h>

#include <cstdint>

#include "IPerfDrawer.h"
#include "JMVBOPool.h"

namespace zelo {

class JMZeloGL;

class JMPerfDataRender : public IPerfDrawer {
public:
  static constexpr int32_t kMaxLinePoints = 1000;
  static constexpr int32_t kMaxBarVertices = 994;

  explicit JMPerfDataRender(JMZeloGL& zeloGL) : m_zeloGL(zeloGL) {}

  void render();
  // Deletes the program and buffers; the next render makes them again.
  void release();

  void draw2DRect(uint32_t colour, float x, float y, float w, float h);
  int32_t boxWidth() const override { return m_width; }
  void draw2DLines(const float* points, int32_t count, uint32_t colour) override;
  void draw2DBars(const PerfBarRecord* records, int32_t count, uint32_t colour,
                  float scale) override;

private:
  struct SavedState;
  void save(SavedState& state);
  void restore(const SavedState& state);
  bool useProgram();
  void drawVertices(GLuint buffer, const float* xy, int32_t vertices, GLenum mode, uint32_t colour);
  // Screen pixel to clip space, into m_vertices at index.
  void putPixel(int32_t index, float px, float py);
  void addQuad(int32_t& at, float left, float right, float top, float bottom);

  JMZeloGL& m_zeloGL;
  JMVBOPool m_pool;
  int32_t m_originY = 100;
  int32_t m_originX = 100;
  GLuint m_vertexShader = 0;
  GLuint m_fragmentShader = 0;
  GLuint m_program = 0;
  GLint m_positionLocation = -1;
  GLint m_colourLocation = -1;
  double m_now = 0;
  int32_t m_width = 400;
  int32_t m_height = 400;
  float m_screenWidth = 1;
  float m_screenHeight = 1;
  float m_vertices[kMaxLinePoints * 2 + 16];
};

} // namespace zelo
