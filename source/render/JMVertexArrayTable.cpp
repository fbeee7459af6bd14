/*
 * Keeps a shadow of GL's vertex input state and judges draws against it. Buffers and vertex arrays
 * are recorded by name; pointer ties the buffer in the array binding to an attribute of the
 * current vertex array. checkArrays and checkElements ask capacity how many vertices and instances
 * the enabled attributes can feed, then compare the draw with that. Attributes share ownership of
 * a Buffer, so a resize is seen by all of them and a deleted buffer lasts while one still holds
 * it.
 */
#include "JMVertexArrayTable.h"

#include <limits>

namespace zelo {

namespace {

constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();
constexpr int32_t kMaxStride = 255;

uint32_t attribTypeBytes(GLenum type) {
  switch (type) {
  case GL_BYTE:
  case GL_UNSIGNED_BYTE: return 1;
  case GL_SHORT:
  case GL_UNSIGNED_SHORT:
  case GL_HALF_FLOAT:
  case 0x8D61: return 2; // HALF_FLOAT_OES
  case GL_FLOAT:
  case GL_INT:
  case GL_UNSIGNED_INT:
  case 0x140C: return 4; // FIXED
  default: return 0;
  }
}

// Index of an index width in Buffer's caches; -1 for a type GL refuses.
int indexSlot(GLenum type) {
  switch (type) {
  case GL_UNSIGNED_BYTE: return 0;
  case GL_UNSIGNED_SHORT: return 1;
  case GL_UNSIGNED_INT: return 2;
  default: return -1;
  }
}

// Bytes per index, in the order of indexSlot's answers.
constexpr int64_t kIndexBytes[3] = {1, 2, 4};

} // namespace

JMVertexArrayTable::JMVertexArrayTable() { reset(); }

void JMVertexArrayTable::setAttribCount(uint32_t count) {
  // Keeping the count within 32 keeps every accepted index inside the attribs array and the 32-bit
  // enabled mask.
  m_attribCount = count < kMaxAttribs ? count : kMaxAttribs;
}

void JMVertexArrayTable::reset() {
  m_buffers.clear();
  m_vertexArrays.clear();
  // Clearing the map left m_current dangling, so it is pointed at a new default array at once. An
  // unordered_map keeps its elements in place when it grows, so the pointer holds until that entry
  // is erased.
  m_current = &m_vertexArrays[0];
  m_arrayBuffer = nullptr;
  m_consumed = ~0u;
}

// ---- buffers ------------------------------------------------------------------

void JMVertexArrayTable::bufferCreated(GLuint name) {
  if (name != 0) m_buffers[name] = std::make_shared<Buffer>(Buffer{.name = name});
}

void JMVertexArrayTable::bufferDeleted(GLuint name) {
  auto found = m_buffers.find(name);
  if (found == m_buffers.end()) return;
  // dead refers into the map, so the erase has to come last. Comparing the objects rather than
  // names matters because a reused name may belong to a newer Buffer.
  const std::shared_ptr<Buffer>& dead = found->second;
  if (m_current->elements == dead) m_current->elements = nullptr;
  for (Attrib& attrib : m_current->attribs) {
    if (attrib.buffer == dead) attrib.buffer = nullptr;
  }
  if (m_arrayBuffer == dead) m_arrayBuffer = nullptr;
  m_buffers.erase(found);
}

bool JMVertexArrayTable::bindBuffer(GLenum target, GLuint name) {
  std::shared_ptr<Buffer> buffer;
  if (name != 0) {
    auto found = m_buffers.find(name);
    if (found == m_buffers.end()) return false;
    buffer = found->second;
  }
  // The array binding belongs to the table, while the index buffer belongs to the current vertex
  // array and changes with it.
  if (target == GL_ARRAY_BUFFER) m_arrayBuffer = buffer;
  else if (target == GL_ELEMENT_ARRAY_BUFFER) m_current->elements = buffer;
  else return false;
  return true;
}

// The Buffer is overwritten in place, so its holders see the new size, and the cached index maxima
// are dropped with the old data. Any target but ARRAY_BUFFER is taken as the index buffer.
void JMVertexArrayTable::bufferResized(GLenum target, int64_t size) {
  Buffer* buffer = (target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_current->elements).get();
  if (!buffer) return;
  *buffer = Buffer{.name = buffer->name, .size = size};
}

void JMVertexArrayTable::bufferWritten(GLenum target) {
  Buffer* buffer = (target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_current->elements).get();
  // The size stands, but an index of any width may have changed, so all three maxima must be read
  // again.
  if (buffer) buffer->known[0] = buffer->known[1] = buffer->known[2] = false;
}

const JMVertexArrayTable::Buffer* JMVertexArrayTable::bound(GLenum target) const {
  return target == GL_ARRAY_BUFFER          ? m_arrayBuffer.get()
         : target == GL_ELEMENT_ARRAY_BUFFER ? m_current->elements.get()
                                             : nullptr;
}

int64_t JMVertexArrayTable::boundSize(GLenum target) const {
  const Buffer* buffer = bound(target);
  return buffer ? buffer->size : -1;
}

GLuint JMVertexArrayTable::boundName(GLenum target) const {
  const Buffer* buffer = bound(target);
  return buffer ? buffer->name : 0;
}

// ---- vertex arrays --------------------------------------------------------------

void JMVertexArrayTable::vertexArrayCreated(GLuint name) {
  if (name != 0) m_vertexArrays[name] = VertexArray();
}

void JMVertexArrayTable::vertexArrayDeleted(GLuint name) {
  auto found = m_vertexArrays.find(name);
  // The default array cannot be deleted, so entry 0 is there for m_current to fall back to.
  if (name == 0 || found == m_vertexArrays.end()) return;
  // GL falls back to the default array when the bound one goes.
  if (m_current == &found->second) m_current = &m_vertexArrays[0];
  m_vertexArrays.erase(found);
}

bool JMVertexArrayTable::bindVertexArray(GLuint name) {
  auto found = m_vertexArrays.find(name);
  if (found == m_vertexArrays.end()) return false;
  m_current = &found->second;
  return true;
}

// ---- attributes -------------------------------------------------------------------

GLenum JMVertexArrayTable::pointer(GLuint index, int32_t size, GLenum type, int32_t stride,
                                   int32_t offset) {
  if (index >= m_attribCount || size < 1 || size > 4 || stride < 0 || stride > kMaxStride ||
      offset < 0) {
    return GL_INVALID_VALUE;
  }
  uint32_t typeBytes = attribTypeBytes(type);
  if (typeBytes == 0) return GL_INVALID_ENUM;
  // Offset and stride must be multiples of the component size: FLOAT at offset 6 fails, since 6 %
  // 4 = 2. Without a bound buffer GL would take the offset as a client address.
  if (offset % typeBytes != 0 || stride % typeBytes != 0 || !m_arrayBuffer) {
    return GL_INVALID_OPERATION;
  }
  Attrib& attrib = m_current->attribs[index];
  attrib.buffer = m_arrayBuffer;
  attrib.offset = static_cast<uint32_t>(offset);
  attrib.elementBytes = typeBytes * static_cast<uint32_t>(size);
  // Three packed floats get a stride of 12. A recorded stride is therefore never 0, and capacity
  // can divide by it.
  attrib.stride = stride == 0 ? attrib.elementBytes : static_cast<uint32_t>(stride);
  return GL_NO_ERROR;
}

GLenum JMVertexArrayTable::enable(GLuint index, bool on) {
  if (index >= m_attribCount) return GL_INVALID_VALUE;
  uint32_t bit = 1u << index;
  m_current->enabled = on ? (m_current->enabled | bit) : (m_current->enabled & ~bit);
  return GL_NO_ERROR;
}

GLenum JMVertexArrayTable::divisor(GLuint index, GLuint divisor) {
  if (index >= m_attribCount) return GL_INVALID_VALUE;
  m_current->attribs[index].divisor = divisor;
  return GL_NO_ERROR;
}

// ---- draws --------------------------------------------------------------------------

bool JMVertexArrayTable::capacity(int64_t& vertices, int64_t& instances) const {
  // Both limits start unbounded and shrink to the attribute that feeds the fewest; they stay so
  // when no attribute of that kind counts.
  vertices = kUnbounded;
  instances = kUnbounded;
  // Visits the set bits from the lowest up; bits & (bits - 1) clears the one just handled, as in
  // 1010 to 1000.
  for (uint32_t bits = m_current->enabled; bits != 0; bits &= bits - 1) {
    int index = __builtin_ctz(bits);
    const Attrib& attrib = m_current->attribs[index];
    // This comes before the m_consumed test, so an enabled attribute without a buffer refuses the
    // draw even if the program does not read it.
    if (!attrib.buffer) return false;
    if (!(m_consumed & (1u << index))) continue;
    // The last element needs only its own bytes, not a full stride. With size 100, offset 4,
    // element 12 and stride 16, room is 84 and fed is 84 / 16 + 1 = 6; the sixth element ends at
    // byte 96.
    int64_t room = attrib.buffer->size - attrib.offset - attrib.elementBytes;
    int64_t fed = room < 0 ? 0 : room / attrib.stride + 1;
    if (attrib.divisor == 0) {
      if (fed < vertices) vertices = fed;
    } else {
      // Each element serves divisor instances.
      int64_t served = fed * attrib.divisor;
      // Six elements with divisor 2 serve 12 instances.
      if (served < instances) instances = served;
    }
  }
  return true;
}

GLenum JMVertexArrayTable::checkInstances(int32_t instances, int64_t instanceRoom) const {
  return instances <= instanceRoom ? GL_NO_ERROR : GL_INVALID_OPERATION;
}

GLenum JMVertexArrayTable::checkArrays(int32_t first, int32_t count, int32_t instances) const {
  if (first < 0 || count < 0 || instances < 0) return GL_INVALID_VALUE;
  int64_t vertexRoom = 0, instanceRoom = 0;
  // Runs before the empty-draw exit, so a missing buffer is an error even when count is 0.
  if (!capacity(vertexRoom, instanceRoom)) return GL_INVALID_OPERATION;
  if (count == 0 || instances == 0) return GL_NO_ERROR;
  // Widened first, since first + count can exceed 32 bits.
  if (static_cast<int64_t>(first) + count > vertexRoom) return GL_INVALID_OPERATION;
  return checkInstances(instances, instanceRoom);
}

GLenum JMVertexArrayTable::checkElements(int32_t count, GLenum type, int32_t offset,
                                         int32_t instances,
                                         const IndexReader& readLargest) const {
  if (count < 0 || offset < 0 || instances < 0) return GL_INVALID_VALUE;
  int slot = indexSlot(type);
  if (slot < 0) return GL_INVALID_ENUM;
  int64_t width = kIndexBytes[slot];
  // The cached maxima are filled in through this pointer, although the method is const.
  Buffer* elements = m_current->elements.get();
  if (!elements || offset % width != 0) return GL_INVALID_OPERATION;
  int64_t vertexRoom = 0, instanceRoom = 0;
  if (!capacity(vertexRoom, instanceRoom)) return GL_INVALID_OPERATION;
  // width is 64-bit, so the product cannot overflow: 6 short indices at offset 4 end at byte 16.
  if (offset + count * width > elements->size) return GL_INVALID_OPERATION;
  if (count == 0 || instances == 0) return GL_NO_ERROR;
  // With no per-vertex attribute to bound, index values cannot reach outside a buffer and are not
  // read.
  if (vertexRoom != kUnbounded) {
    // The largest index of the whole buffer answers most draws at once; only
    // when it does not fit is the draw's own range read.
    if (!elements->known[slot]) {
      uint32_t largest = 0;
      // A trailing partial index is left out: 7 bytes hold 3 short indices. A failed read refuses
      // the draw and leaves known unset, so the next draw tries again.
      if (!readLargest(0, elements->size / width, type, largest)) return GL_INVALID_OPERATION;
      elements->wholeMax[slot] = largest;
      elements->known[slot] = true;
    }
    // Indices count from 0, so room for 6 vertices allows at most index 5. If the whole buffer's
    // largest is 9 but this draw's range reaches only 5, the second read lets it pass. That
    // narrower result is not cached, as it holds for this range alone.
    if (elements->wholeMax[slot] >= vertexRoom) {
      uint32_t largest = 0;
      if (!readLargest(offset, count, type, largest) || largest >= vertexRoom) {
        return GL_INVALID_OPERATION;
      }
    }
  }
  return checkInstances(instances, instanceRoom);
}

} // namespace zelo
