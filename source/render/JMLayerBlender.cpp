/*
 * Both entry points build the program at first use, save the GL state in a DrawState, bind the
 * target and end in the shared draw(). blend() first blits its source into a texture kept between
 * calls and sized anew when the picture's size changes, while blendTexture() samples the texture
 * it is given. draw() counts on unit 0 being active with the picture bound there, and on the
 * target being bound for drawing.
 */
#include "JMLayerBlender.h"

#include "JMLog.h"

namespace zelo {

namespace {
// The quad's corners come from the vertex index: no buffer is read.
const char* const kVertex = "#version 300 es\n"
                            "out vec2 v_uv;\n"
                            "void main() {\n"
                            "  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
                            "  v_uv = corner;\n"
                            "  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
                            "}\n";
const char* const kFragment = "#version 300 es\n"
                              "precision mediump float;\n"
                              "uniform sampler2D u_picture;\n"
                              "uniform float u_opacity;\n"
                              "in vec2 v_uv;\n"
                              "out vec4 colour;\n"
                              "void main() { colour = texture(u_picture, v_uv) * u_opacity; }\n";

// Returns 0 when the text does not compile; ensureProgram() then makes no program and takes its
// failure path.
GLuint compile(GLenum kind, const char* text) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// What the blender's draw changes, read before and put back after.
struct DrawState {
  GLint program = 0, vertexArray = 0, activeTexture = 0, texture = 0, viewport[4] = {};
  GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRGB = 0, blendEqAlpha = 0;
  GLboolean blend = GL_FALSE, depthTest = GL_FALSE, cullFace = GL_FALSE, stencilTest = GL_FALSE;
  GLboolean colourMask[4] = {};

  DrawState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The 2D binding belongs to a unit, so the old unit is read first, then unit 0 is made active
    // and its texture read. Unit 0 stays active for the draw.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRGB);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    blend = glIsEnabled(GL_BLEND);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    cullFace = glIsEnabled(GL_CULL_FACE);
    stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  }
  ~DrawState() {
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    // Unit 0 is still active here, so its texture goes back before the active unit changes.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRGB), static_cast<GLenum>(blendDstRGB),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    glBlendEquationSeparate(static_cast<GLenum>(blendEqRGB), static_cast<GLenum>(blendEqAlpha));
    (blend ? glEnable : glDisable)(GL_BLEND);
    (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
    (cullFace ? glEnable : glDisable)(GL_CULL_FACE);
    (stencilTest ? glEnable : glDisable)(GL_STENCIL_TEST);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  }
};
} // namespace

// Builds the program once. A failure is remembered in m_failed, so it is logged once and later
// calls return false without compiling again.
bool JMLayerBlender::ensureProgram() {
  if (m_program) return true;
  if (m_failed) return false;
  GLuint vertex = compile(GL_VERTEX_SHADER, kVertex), fragment = compile(GL_FRAGMENT_SHADER, kFragment);
  GLuint program = vertex && fragment ? glCreateProgram() : 0;
  GLint linked = 0;
  if (program) {
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
  }
  // A shader attached to a program is only marked by this and lives on until the program goes.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  if (!linked) {
    if (program) glDeleteProgram(program);
    m_failed = true;
    JM_LOG_ERROR("JMLayerBlender::ensureProgram the compositing program did not link");
    return false;
  }
  m_program = program;
  // This vertex array stays empty, so the draw fetches no attributes and the script's own arrays
  // are left alone.
  glGenVertexArrays(1, &m_vertexArray);
  // The callers take their DrawState only after this method, so it must put the current program
  // back itself.
  GLint saved = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &saved);
  glUseProgram(m_program);
  // Uniforms stay with the program, so the sampler is pointed at unit 0 once; the opacity is set
  // for each draw.
  glUniform1i(glGetUniformLocation(m_program, "u_picture"), 0);
  m_opacityLocation = glGetUniformLocation(m_program, "u_opacity");
  glUseProgram(static_cast<GLuint>(saved));
  return true;
}

// Leaves the texture bound to unit 0 and the blender's framebuffer bound
// for drawing.
bool JMLayerBlender::ensureTexture(int32_t width, int32_t height) {
  if (!m_texture) {
    glGenTextures(1, &m_texture);
    glGenFramebuffers(1, &m_framebuffer);
  }
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
  if (width == m_textureWidth && height == m_textureHeight) return true;
  GLint unpackBuffer = 0;
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
  // With an unpack buffer bound, GL would read the null pointer below as offset 0 into that buffer
  // instead of as no data.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 exists; this limit makes the texture complete whatever its minifying filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
  bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A refused size is kept as 0 x 0, so the next call does not take the early return and tries
  // again.
  m_textureWidth = complete ? width : 0;
  m_textureHeight = complete ? height : 0;
  if (!complete) JM_LOG_ERROR("JMLayerBlender::ensureTexture no %dx%d picture", width, height);
  return complete;
}

void JMLayerBlender::draw(int32_t x, int32_t y, int32_t placedWidth, int32_t placedHeight, bool scaled,
                          float opacity) {
  // Set at each draw, as the texture and the scaling can differ from the last one. At equal size
  // nearest takes each texel as it is.
  GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glUseProgram(m_program);
  glUniform1f(m_opacityLocation, opacity);
  glBindVertexArray(m_vertexArray);
  // The quad fills clip space, so the viewport alone places it: x 10 and placedWidth 100 cover the
  // columns 10 to 109.
  glViewport(x, y, placedWidth, placedHeight);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The source is premultiplied already, so its factor is one. White at opacity 0.25 over opaque
  // black gives 0.25 + 0 * 0.75 = 0.25 in colour and 0.25 + 1 * 0.75 = 1 in alpha.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Whatever tests and colour mask the script left on could drop the quad or part of its channels,
  // so they are set here for the draw.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Vertices 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), a strip of two triangles.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The caller keeps the framebuffer bindings and the scissor test; this
// binds the source for reading and the target for drawing.
bool JMLayerBlender::blend(GLuint source, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t placedWidth, int32_t placedHeight, float opacity, GLuint target) {
  if (!ensureProgram()) return false;
  // Its destructor puts the state back at both returns below, also when the texture is refused.
  DrawState saved;
  if (!ensureTexture(width, height)) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  // Both rectangles have the same size, so this copies pixel for pixel; any scaling is left to
  // draw().
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  draw(x, y, placedWidth, placedHeight, placedWidth != width || placedHeight != height, opacity);
  return true;
}

bool JMLayerBlender::blendTexture(GLuint texture, int32_t x, int32_t y, int32_t placedWidth, int32_t placedHeight,
                                  bool scaled, float opacity, GLuint target) {
  if (!ensureProgram()) return false;
  DrawState saved;
  // Lands on unit 0, which the DrawState above made active.
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  draw(x, y, placedWidth, placedHeight, scaled, opacity);
  return true;
}

} // namespace zelo
