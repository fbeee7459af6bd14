/*
 * Each override first runs the JMZeloGL call and then passes the operation to record, which adds
 * it to m_frame only while m_recording is set. That order matters for binds, blend state and
 * boxes, whose entries are read back from GL after the base call rather than taken from the
 * arguments. startRecording empties m_frame and opens a new one, and stopRecording leaves it in
 * place for frame(). Plain arguments go in as integers or floats, and array contents as a pointer
 * with a byte count. Draw calls also raise m_draws, whether recording or not.
 */
#include "RecordingTarget.h"

#include <GLES3/gl3.h>

namespace zelo {

// The caller owns the target and holds it as a JMZeloGL, so recording can only be started through
// a pointer cast back to RecordingTarget.
std::unique_ptr<JMZeloGL> RecordingTarget::make(int32_t width, int32_t height,
                                                JMArrayBufferManager* arrayBuffers,
                                                IImageManager* images,
                                                std::vector<uint32_t>* objectIds,
                                                std::vector<int32_t>* locationIds,
                                                JMRegister* registers, JMWebGLPlus* webGLPlus) {
  return std::make_unique<RecordingTarget>(width, height, arrayBuffers, images, objectIds,
                                           locationIds, registers, webGLPlus);
}

// Room for one integer only, so pname must be a single-valued state; recordBox reads the
// four-valued ones. Callers ask only while recording, which keeps the queries out of ordinary
// frames.
GLint RecordingTarget::boundNow(GLenum pname) {
  GLint name = 0;
  glGetIntegerv(pname, &name);
  return name;
}

void RecordingTarget::activeTexture(GLenum texture) {
  JMZeloGL::activeTexture(texture);
  record(Op::activeTexture, {asInt(texture)});
}

void RecordingTarget::startRecording() {
  m_frame.clear();
  // Must be set before the record call below, which would otherwise drop the opening entry.
  // m_draws is not reset here, so it runs on across recordings.
  m_recording = true;
  record(Op::bindFramebuffer, {GL_FRAMEBUFFER, boundNow(GL_FRAMEBUFFER_BINDING)});
}

void RecordingTarget::bindVertexArray(int32_t id) {
  JMZeloGL::bindVertexArray(id);
  // record tests m_recording too, but its arguments are evaluated first; the test here saves the
  // GL query when nothing is recorded.
  if (m_recording) record(Op::bindVertexArray, {boundNow(GL_VERTEX_ARRAY_BINDING)});
}

// pname must yield no more than four integers, the size of box; GL_VIEWPORT and GL_SCISSOR_BOX
// each give x, y, width and height.
void RecordingTarget::recordBox(Op op, GLenum pname) {
  if (!m_recording) return;
  GLint box[4] = {};
  glGetIntegerv(pname, box);
  record(op, {box[0], box[1], box[2], box[3]});
}

// All four blend setters end here, so one call adds two entries whichever half it changed. With
// GL_ONE and GL_ZERO held for both colour and alpha, the first entry is 1, 0, 1, 0 and the
// equations follow in the second.
void RecordingTarget::recordBlend() {
  if (!m_recording) return;
  record(Op::blendFuncSeparate, {boundNow(GL_BLEND_SRC_RGB), boundNow(GL_BLEND_DST_RGB),
                                 boundNow(GL_BLEND_SRC_ALPHA), boundNow(GL_BLEND_DST_ALPHA)});
  record(Op::blendEquationSeparate, {boundNow(GL_BLEND_EQUATION_RGB), boundNow(GL_BLEND_EQUATION_ALPHA)});
}

void RecordingTarget::blendEquation(GLenum mode) {
  JMZeloGL::blendEquation(mode);
  recordBlend();
}

void RecordingTarget::blendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  JMZeloGL::blendEquationSeparate(modeRGB, modeAlpha);
  recordBlend();
}

void RecordingTarget::blendFunc(GLenum sfactor, GLenum dfactor) {
  JMZeloGL::blendFunc(sfactor, dfactor);
  recordBlend();
}

void RecordingTarget::blendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha,
                                        GLenum dstAlpha) {
  JMZeloGL::blendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
  recordBlend();
}

void RecordingTarget::bufferData(GLenum target, int32_t byteLength, const void* data,
                                 GLenum usage) {
  JMZeloGL::bufferData(target, byteLength, data, usage);
  // The empty braces fill the floats parameter so that data and its size reach the last two.
  // byteLength must not be negative, as the cast to size_t would turn it into a huge size.
  record(Op::bufferData, {asInt(target), byteLength, asInt(usage)}, {}, data,
         static_cast<size_t>(byteLength));
}

void RecordingTarget::bufferSubData(GLenum target, int32_t offset, int32_t byteLength,
                                    const void* data) {
  JMZeloGL::bufferSubData(target, offset, byteLength, data);
  // Only the replaced range goes with the entry: data points at its first byte, and offset says
  // where in the buffer it belongs.
  record(Op::bufferSubData, {asInt(target), offset, byteLength}, {}, data,
         static_cast<size_t>(byteLength));
}

void RecordingTarget::colorMask(unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a) {
  JMZeloGL::colorMask(r, g, b, a);
  record(Op::colorMask, {r, g, b, a});
}

void RecordingTarget::scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  JMZeloGL::scissor(x, y, width, height);
  // The arguments are not used for the entry; GL's own box is read after the base call has set it.
  recordBox(Op::scissor, GL_SCISSOR_BOX);
}

void RecordingTarget::uniform1f(uint32_t locationId, float x) {
  JMZeloGL::uniform1f(locationId, x);
  // The entry holds what locationOf gives for the id, not the id itself. The location goes in the
  // integer list and the value in the float list, an arrangement the other scalar float uniforms
  // share.
  record(Op::uniform1f, {locationOf(locationId)}, {x});
}

void RecordingTarget::uniform2f(uint32_t locationId, float x, float y) {
  JMZeloGL::uniform2f(locationId, x, y);
  record(Op::uniform2f, {locationOf(locationId)}, {x, y});
}

void RecordingTarget::uniform1fv(uint32_t locationId, int32_t count, const float* v) {
  JMZeloGL::uniform1fv(locationId, count, v);
  // count is the number of array elements, so the payload is count floats: 3 elements make 12
  // bytes.
  record(Op::uniform1fv, {locationOf(locationId), count}, {}, v, count * sizeof(float));
}

void RecordingTarget::uniform2fv(uint32_t locationId, int32_t count, const float* v) {
  JMZeloGL::uniform2fv(locationId, count, v);
  // count is in vectors, not floats, so each element adds two floats: a count of 3 makes 3 * 2 * 4
  // = 24 bytes. The 3fv, 4fv and matrix forms scale the same way by their own width.
  record(Op::uniform2fv, {locationOf(locationId), count}, {}, v, count * 2 * sizeof(float));
}

void RecordingTarget::bindBuffer(GLenum target, int32_t bufferId) {
  JMZeloGL::bindBuffer(target, bufferId);
  // GL keeps a separate binding for each buffer target, so the state to query follows the target.
  // The element array binding belongs to the bound vertex array, so its entry depends on the
  // bindVertexArray before it.
  GLenum binding = target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING;
  if (m_recording) record(Op::bindBuffer, {asInt(target), boundNow(binding)});
}

void RecordingTarget::bindFramebuffer(GLenum target, int32_t framebufferId) {
  JMZeloGL::bindFramebuffer(target, framebufferId);
  if (m_recording) record(Op::bindFramebuffer, {asInt(target), boundNow(GL_FRAMEBUFFER_BINDING)});
}

void RecordingTarget::bindTexture(GLenum target, int32_t textureId) {
  JMZeloGL::bindTexture(target, textureId);
  if (m_recording) record(Op::bindTexture, {asInt(target), boundNow(GL_TEXTURE_BINDING_2D)});
}

void RecordingTarget::clear(GLbitfield mask) {
  JMZeloGL::clear(mask);
  // The cast keeps the bits of the mask, and a braced list of GLint would refuse the unsigned
  // value without it. Colour and depth together are 0x4000 | 0x100, recorded as 16640.
  record(Op::clear, {static_cast<GLint>(mask)});
}

void RecordingTarget::clearColor(float r, float g, float b, float a) {
  JMZeloGL::clearColor(r, g, b, a);
  // The empty first list stands for no integer arguments; the four channels are floats.
  record(Op::clearColor, {}, {r, g, b, a});
}

void RecordingTarget::disable(GLenum cap) {
  JMZeloGL::disable(cap);
  record(Op::disable, {asInt(cap)});
}

void RecordingTarget::disableVertexAttribArray(GLuint index) {
  JMZeloGL::disableVertexAttribArray(index);
  record(Op::disableAttrib, {static_cast<GLint>(index)});
}

void RecordingTarget::drawArrays(GLenum mode, int32_t first, int32_t count) {
  JMZeloGL::drawArrays(mode, first, count);
  // Counted outside the m_recording test and whatever count is, so a request for zero vertices
  // still adds one.
  ++m_draws;
  record(Op::drawArrays, {asInt(mode), first, count});
}

void RecordingTarget::drawElements(GLenum mode, int32_t count, GLenum type, int32_t offset) {
  JMZeloGL::drawElements(mode, count, type, offset);
  ++m_draws;
  // The entry carries no indices: offset is a byte position in the element buffer bound at this
  // point, so it has meaning only after the entries that bound and filled that buffer.
  record(Op::drawElements, {asInt(mode), count, asInt(type), offset});
}

void RecordingTarget::enable(GLenum cap) {
  JMZeloGL::enable(cap);
  record(Op::enable, {asInt(cap)});
}

void RecordingTarget::enableVertexAttribArray(GLuint index) {
  JMZeloGL::enableVertexAttribArray(index);
  record(Op::enableAttrib, {static_cast<GLint>(index)});
}

void RecordingTarget::texSubImage2D(GLenum target, int32_t level, int32_t xoffset,
                                    int32_t yoffset, int32_t width, int32_t height, GLenum format,
                                    GLenum type, const void* data, int64_t byteLength) {
  JMZeloGL::texSubImage2D(target, level, xoffset, yoffset, width, height, format, type, data,
                          byteLength);
  // Eight integers describe the region and its format, and the pixels follow as payload. The size
  // comes from byteLength as given, not from width, height and format, so it must match what data
  // holds.
  record(Op::texSubImage2D,
         {asInt(target), level, xoffset, yoffset, width, height, asInt(format), asInt(type)}, {},
         data, static_cast<size_t>(byteLength));
}

void RecordingTarget::uniform1i(uint32_t locationId, int32_t x) {
  JMZeloGL::uniform1i(locationId, x);
  record(Op::uniform1i, {locationOf(locationId), x});
}

void RecordingTarget::uniform1iv(uint32_t locationId, int32_t count, const int32_t* v) {
  JMZeloGL::uniform1iv(locationId, count, v);
  // The payload is made of integers here, count of them, with the empty braces again skipping the
  // floats.
  record(Op::uniform1iv, {locationOf(locationId), count}, {}, v, count * sizeof(int32_t));
}

void RecordingTarget::uniform3f(uint32_t locationId, float x, float y, float z) {
  JMZeloGL::uniform3f(locationId, x, y, z);
  record(Op::uniform3f, {locationOf(locationId)}, {x, y, z});
}

void RecordingTarget::uniform3fv(uint32_t locationId, int32_t count, const float* v) {
  JMZeloGL::uniform3fv(locationId, count, v);
  record(Op::uniform3fv, {locationOf(locationId), count}, {}, v, count * 3 * sizeof(float));
}

void RecordingTarget::uniform4f(uint32_t locationId, float x, float y, float z, float w) {
  JMZeloGL::uniform4f(locationId, x, y, z, w);
  record(Op::uniform4f, {locationOf(locationId)}, {x, y, z, w});
}

void RecordingTarget::uniform4fv(uint32_t locationId, int32_t count, const float* v) {
  JMZeloGL::uniform4fv(locationId, count, v);
  record(Op::uniform4fv, {locationOf(locationId), count}, {}, v, count * 4 * sizeof(float));
}

void RecordingTarget::uniformMatrix3fv(uint32_t locationId, int32_t count,
                                       unsigned char transpose, const float* v) {
  JMZeloGL::uniformMatrix3fv(locationId, count, transpose, v);
  // Nine floats to a matrix, so one matrix is 36 bytes.
  record(Op::uniformMatrix3fv, {locationOf(locationId), count}, {}, v, count * 9 * sizeof(float));
}

void RecordingTarget::uniformMatrix4fv(uint32_t locationId, int32_t count,
                                       unsigned char transpose, const float* v) {
  JMZeloGL::uniformMatrix4fv(locationId, count, transpose, v);
  // count * 16 is worked out in int before sizeof widens it, so count must stay below 2^27. One
  // matrix is 64 bytes.
  record(Op::uniformMatrix4fv, {locationOf(locationId), count}, {}, v,
         count * 16 * sizeof(float));
}

void RecordingTarget::useProgram(int32_t programId) {
  JMZeloGL::useProgram(programId);
  // Reads back the GL program name, since programId is the engine's number and need not equal it.
  if (m_recording) record(Op::useProgram, {boundNow(GL_CURRENT_PROGRAM)});
}

void RecordingTarget::vertexAttribPointer(GLuint index, int32_t size, GLenum type,
                                          unsigned char normalized, int32_t stride,
                                          int32_t offset) {
  JMZeloGL::vertexAttribPointer(index, size, type, normalized, stride, offset);
  // GL ties the attribute to the array buffer bound at this moment, so the entry must keep its
  // place after the bindBuffer it relies on. stride and offset are in bytes.
  record(Op::attribPointer,
         {static_cast<GLint>(index), size, asInt(type), normalized, stride, offset});
}

void RecordingTarget::viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  JMZeloGL::viewport(x, y, width, height);
  // Read back like the scissor box, so the entry has the values GL took.
  recordBox(Op::viewport, GL_VIEWPORT);
}

} // namespace zelo
