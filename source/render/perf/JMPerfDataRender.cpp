/*
 * Draws the performance overlay over the game's frame with a small GL program of its own. render
 * saves the GL state it is about to change, sets its own, draws the panel and its time marks,
 * passes itself to JMPerfHUD::drawEntries, and puts the state back. The drawing methods turn panel
 * coordinates into clip coordinates in the shared m_vertices array, then upload them to a pooled
 * buffer. They depend on the time, screen size, program and attribute setup made by render, so
 * they belong between its save and restore.
 */
#include "JMPerfDataRender.h"

#include <algorithm>

#include "JMClock.h"
#include "JMLog.h"
#include "JMPerfHUD.h"
#include "JMZeloGL.h"

namespace zelo {

namespace {

// Positions arrive already in clip coordinates from putPixel, so no matrix is needed.
const char* kVertexSource =
    "attribute vec3 g_Position;\n"
    "void main() { gl_Position = vec4(g_Position, 1.0); }\n";
const char* kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "void main() { gl_FragColor = color; }\n";

struct Mark {
  float ms;
  uint32_t colour;
};
// Colours are packed as alpha, red, green, blue, the order drawVertices unpacks: 0x55FF0000 is red
// at 85/255, about one third opaque.
const Mark kMarks[] = {{10, 0x55FFFF00u}, {16, 0x55FF0000u},  {33, 0x55FFFF00u},
                       {50, 0x550000FFu}, {100, 0x550000FFu}, {167, 0x550000FFu}};

constexpr int32_t kBarFlushAt = 988;
constexpr double kBarWindowMs = 4000;

GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  // The compile status is not read here; a shader that fails makes the link fail, which useProgram
  // checks.
  glCompileShader(shader);
  return shader;
}

} // namespace

// The attrib fields describe a single slot, the one at m_positionLocation. A drawing call that
// changes other GL state needs a field here and a line in both save and restore.
struct JMPerfDataRender::SavedState {
  GLint program, arrayBuffer, elementArrayBuffer, viewport[4];
  GLint blendSrcRGB, blendDstRGB, blendSrcAlpha, blendDstAlpha, blendEqRGB, blendEqAlpha;
  GLboolean blend, cullFace, depthTest, scissorTest, colourMask[4];
  GLint attribEnabled, attribSize, attribType, attribNormalized, attribStride, attribBuffer,
      attribDivisor;
  void* attribPointer;
};

void JMPerfDataRender::save(SavedState& s) {
  glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.elementArrayBuffer);
  glGetIntegerv(GL_VIEWPORT, s.viewport);
  glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRGB);
  glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRGB);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEqRGB);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEqAlpha);
  s.blend = glIsEnabled(GL_BLEND);
  s.cullFace = glIsEnabled(GL_CULL_FACE);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
  // Needs a valid location, so useProgram must have succeeded before save is called.
  GLuint a = static_cast<GLuint>(m_positionLocation);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &s.attribEnabled);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_SIZE, &s.attribSize);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_TYPE, &s.attribType);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &s.attribNormalized);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &s.attribStride);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &s.attribBuffer);
  glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &s.attribDivisor);
  glGetVertexAttribPointerv(a, GL_VERTEX_ATTRIB_ARRAY_POINTER, &s.attribPointer);
}

void JMPerfDataRender::restore(const SavedState& s) {
  GLuint a = static_cast<GLuint>(m_positionLocation);
  // glVertexAttribPointer records whichever array buffer is bound when it runs. The attribute's
  // old buffer is therefore bound first and the game's own binding set afterwards; with attribute
  // buffer 5 and array binding 9, swapping them would attach the attribute to 9.
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.attribBuffer));
  glVertexAttribPointer(a, s.attribSize, static_cast<GLenum>(s.attribType),
                        static_cast<GLboolean>(s.attribNormalized), s.attribStride,
                        s.attribPointer);
  glVertexAttribDivisor(a, static_cast<GLuint>(s.attribDivisor));
  if (s.attribEnabled) glEnableVertexAttribArray(a);
  else glDisableVertexAttribArray(a);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(s.elementArrayBuffer));
  glUseProgram(static_cast<GLuint>(s.program));
  glColorMask(s.colourMask[0], s.colourMask[1], s.colourMask[2], s.colourMask[3]);
  glBlendEquationSeparate(static_cast<GLenum>(s.blendEqRGB), static_cast<GLenum>(s.blendEqAlpha));
  glBlendFuncSeparate(static_cast<GLenum>(s.blendSrcRGB), static_cast<GLenum>(s.blendDstRGB),
                      static_cast<GLenum>(s.blendSrcAlpha), static_cast<GLenum>(s.blendDstAlpha));
  (s.blend ? glEnable : glDisable)(GL_BLEND);
  (s.cullFace ? glEnable : glDisable)(GL_CULL_FACE);
  (s.depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
  (s.scissorTest ? glEnable : glDisable)(GL_SCISSOR_TEST);
  glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

bool JMPerfDataRender::useProgram() {
  // Builds once and does not make the program current; render does that after saving. After a
  // failed build m_program stays nonzero, so later frames return false without building or logging
  // again until release clears it.
  if (!m_program) {
    m_vertexShader = compile(GL_VERTEX_SHADER, kVertexSource);
    m_fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentSource);
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    glLinkProgram(m_program);
    GLint linked = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    // Locations can only be asked of a linked program; -1 marks both a failed link and a missing
    // name.
    m_positionLocation = linked ? glGetAttribLocation(m_program, "g_Position") : -1;
    m_colourLocation = linked ? glGetUniformLocation(m_program, "color") : -1;
    if (m_positionLocation < 0 || m_colourLocation < 0)
      logError("JMPerfDataRender::render program error");
  }
  return m_positionLocation >= 0 && m_colourLocation >= 0;
}

void JMPerfDataRender::render() {
  // Read once per frame so that all bar charts share the same time window.
  m_now = tmGetCurms();
  m_screenWidth = static_cast<float>(m_zeloGL.mainContextWidth());
  m_screenHeight = static_cast<float>(m_zeloGL.mainContextHeight());
  if (m_screenWidth <= 0 || m_screenHeight <= 0 || !useProgram()) return;
  // Attribute state belongs to the bound vertex array: the overlay saves,
  // uses and restores that of vertex array 0, then rebinds the game's.
  GLint vertexArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  m_zeloGL.bindVertexArrayName(0);
  SavedState saved;
  save(saved);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(m_screenWidth), static_cast<GLsizei>(m_screenHeight));
  glUseProgram(m_program);
  glEnableVertexAttribArray(static_cast<GLuint>(m_positionLocation));
  // A divisor left by instanced drawing would keep the attribute from advancing, giving each
  // vertex the same position.
  glVertexAttribDivisor(static_cast<GLuint>(m_positionLocation), 0);

  draw2DRect(0x66000000u, 0, 0, static_cast<float>(m_width), static_cast<float>(m_height));
  float w = static_cast<float>(m_width);
  // Line heights count up from the panel's bottom edge, so 0 is the base, while draw2DRect counts
  // down from the top. With a scale of 2, the 16 ms mark lies 32 pixels above the base.
  float baseline[4] = {0, 0, w, 0};
  draw2DLines(baseline, 2, 0xFF336633u);
  float scale = JMPerfHUD::globalScale();
  for (const Mark& mark : kMarks) {
    float line[4] = {0, mark.ms * scale, w, mark.ms * scale};
    draw2DLines(line, 2, mark.colour);
  }
  JMPerfHUD::drawEntries(*this);

  restore(saved);
  m_zeloGL.bindVertexArrayName(static_cast<GLuint>(vertexArray));
}

void JMPerfDataRender::release() {
  m_pool.release();
  if (m_program) {
    glDeleteProgram(m_program);
    glDeleteShader(m_vertexShader);
    glDeleteShader(m_fragmentShader);
  }
  // Zeroing the names lets the next useProgram build everything anew.
  m_program = m_vertexShader = m_fragmentShader = 0;
  m_positionLocation = m_colourLocation = -1;
}

void JMPerfDataRender::putPixel(int32_t index, float px, float py) {
  // Maps pixels with y pointing down to clip space with y pointing up. On an 800x600 screen, pixel
  // (200, 150) becomes (-0.5, 0.5).
  m_vertices[index * 2] = 2 * px / m_screenWidth - 1;
  m_vertices[index * 2 + 1] = 1 - 2 * py / m_screenHeight;
}

void JMPerfDataRender::drawVertices(GLuint buffer, const float* xy, int32_t vertices, GLenum mode,
                                    uint32_t colour) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Each vertex is two floats, 8 bytes. This call only fills existing storage, so the pooled
  // buffer must already be large enough for the batch.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices) * 8, xy);
  // Uses the buffer bound above, with null as offset 0. The shader's third component is not
  // supplied, and GL fills it with 0.
  glVertexAttribPointer(static_cast<GLuint>(m_positionLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glUniform4f(m_colourLocation, ((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
              (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
  glDrawArrays(mode, 0, vertices);
}

void JMPerfDataRender::draw2DRect(uint32_t colour, float x, float y, float w, float h) {
  GLuint buffer = m_pool.getVBO();
  if (!buffer) {
    logError("JMPerfDataRender::draw2DRect error, createvbo error!");
    return;
  }
  float ox = static_cast<float>(m_originX), oy = static_cast<float>(m_originY);
  // The corners go round the edge in order, as a triangle fan needs; swapping two neighbours would
  // fold the rectangle over itself.
  putPixel(0, ox + x, oy + y);
  putPixel(1, ox + x + w, oy + y);
  putPixel(2, ox + x + w, oy + y + h);
  putPixel(3, ox + x, oy + y + h);
  drawVertices(buffer, m_vertices, 4, GL_TRIANGLE_FAN, colour);
}

void JMPerfDataRender::draw2DLines(const float* points, int32_t count, uint32_t colour) {
  if (count < 2) return;
  // Points past the array's limit are cut from the end.
  count = std::min(count, kMaxLinePoints);
  GLuint buffer = m_pool.getVBO();
  if (!buffer) {
    logError("JMPerfDataRender::draw2DLines error, createvbo error!");
    return;
  }
  float ox = static_cast<float>(m_originX), bottom = static_cast<float>(m_originY + m_height);
  // With origin y 20 and panel height 100 the bottom is 120, so a point of height 30 lands on
  // pixel row 90.
  for (int32_t i = 0; i < count; ++i) putPixel(i, ox + points[i * 2], bottom - points[i * 2 + 1]);
  drawVertices(buffer, m_vertices, count, GL_LINE_STRIP, colour);
}

void JMPerfDataRender::addQuad(int32_t& at, float left, float right, float top, float bottom) {
  // Keeps short bars visible: top 99.6 with bottom 100 becomes 99. A top lying below the bottom
  // also ends up as one pixel.
  if (bottom - top < 1) top = bottom - 1;
  const float corners[6][2] = {{left, top},     {right, top},    {right, bottom},
                               {left, top},     {right, bottom}, {left, bottom}};
  for (const auto& c : corners) putPixel(at++, c[0], c[1]);
}

void JMPerfDataRender::draw2DBars(const PerfBarRecord* records, int32_t count, uint32_t colour,
                                  float scale) {
  if (count < 2) return;
  // Only tests that the pool can supply a buffer; each batch below asks for its own.
  if (!m_pool.getVBO()) {
    logError("JMPerfDataRender::draw2DLines error, createvbo error!");
    return;
  }
  double windowStart = m_now - kBarWindowMs;
  // On a panel 480 pixels wide a bar is about 2 pixels, or roughly 16.67 ms of the 4000 ms window.
  float barWidth = static_cast<float>(m_width) / 239.99951f;
  float bottom = static_cast<float>(m_originY + m_height);
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    const PerfBarRecord& r = records[i];
    if (r.time < windowStart || r.time > m_now) continue;
    // The last record stands in for its own successor, which makes the time difference below 0.
    const PerfBarRecord& next = i + 1 < count ? records[i + 1] : r;
    // On a 400 pixel panel, a record 1000 ms into the window starts 100 pixels from the left edge.
    float left = static_cast<float>(m_originX + (r.time - windowStart) * m_width / kBarWindowMs);
    float right = left + barWidth;
    // The first quad spans the record's own time: start 2, length 5 and scale 2 cover 4 to 14
    // pixels above the bottom. The second uses the next record, raised by the gap between the two:
    // a gap of 20, start 3 and length 4 run from 23 to 23.6667 ms.
    float quads[2][2] = {
        {bottom - (r.start + r.length) * scale, bottom - r.start * scale},
        {bottom - (next.start + next.length + 16.6667f) * scale,
         bottom - (next.start + static_cast<float>(next.time - r.time)) * scale}};
    for (const auto& q : quads) {
      // Tested before the quad is added, drawn after it. The count moves in sixes, so 984 does not
      // flush, while 990 takes one more quad and draws 996 vertices; m_vertices and the pooled
      // buffer must hold that many.
      bool flush = at >= kBarFlushAt;
      addQuad(at, left, right, q[0], q[1]);
      if (flush) {
        drawVertices(m_pool.getVBO(), m_vertices, at, GL_TRIANGLES, colour);
        at = 0;
      }
    }
  }
  // Draws what is left of the last batch; nothing is drawn if no record fell inside the window.
  if (at > 0) drawVertices(m_pool.getVBO(), m_vertices, at, GL_TRIANGLES, colour);
}

} // namespace zelo
