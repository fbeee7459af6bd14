#pragma once
// What the command target knows of its vertex inputs, so that no draw makes
// the driver read outside a buffer: per vertex array, which buffer each
// attribute reads, where and how wide, and which buffer holds the indices;
// per buffer, its size. GLES treats an attribute with no buffer as a client
// address, so a draw is refused (INVALID_OPERATION) unless every enabled
// attribute reads a live buffer and the vertex and index ranges fit. Only
// the attributes the current program reads must fit: the driver never
// fetches the others, and WebGL draws whatever their buffers hold.
//
// Deleting a buffer detaches it from the bound vertex array and the array
// binding only, as GL and WebGL do: another vertex array that still reads
// it keeps it (and its size) alive until it lets go.
//
// Thread: the GL thread, as the command target.
#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace zelo {

class JMVertexArrayTable {
public:
  static constexpr uint32_t kMaxAttribs = 32;

  struct Buffer {
    GLuint name = 0;
    int64_t size = 0;
    // Largest index of the whole buffer per index width (1, 2, 4 bytes),
    // valid while known[width] is set; cleared whenever the data changes.
    uint32_t wholeMax[3] = {0, 0, 0};
    bool known[3] = {false, false, false};
  };

  struct Attrib {
    std::shared_ptr<Buffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0; // the real step: a packed stride is the element size
    uint32_t elementBytes = 0;
    uint32_t divisor = 0;
  };

  struct VertexArray {
    std::array<Attrib, kMaxAttribs> attribs{};
    uint32_t enabled = 0; // one bit per attribute
    std::shared_ptr<Buffer> elements;
  };

  // Reads the largest index of count indices of type at offset in the bound
  // element buffer; false when it cannot be read.
  using IndexReader = std::function<bool(int64_t offset, int64_t count, GLenum type,
                                         uint32_t& largest)>;

  JMVertexArrayTable();

  void setAttribCount(uint32_t count);
  uint32_t attribCount() const { return m_attribCount; }

  void bufferCreated(GLuint name);
  void bufferDeleted(GLuint name);
  // The buffer bound to target now holds size bytes (new data or new size).
  void bufferResized(GLenum target, int64_t size);
  // The bytes of the buffer bound to target changed in place.
  void bufferWritten(GLenum target);
  // Size of the buffer bound to target; -1 when none is bound.
  int64_t boundSize(GLenum target) const;
  // GL name of the buffer bound to target; 0 when none is bound.
  GLuint boundName(GLenum target) const;

  // Binds name (0: none); false when the name is not a live buffer.
  bool bindBuffer(GLenum target, GLuint name);
  bool arrayBufferBound() const { return m_arrayBuffer != nullptr; }

  void vertexArrayCreated(GLuint name);
  void vertexArrayDeleted(GLuint name);
  // False (nothing changes) when name is no vertex array of the table.
  bool bindVertexArray(GLuint name);

  // GL error of the call, or GL_NO_ERROR when it was recorded.
  GLenum pointer(GLuint index, int32_t size, GLenum type, int32_t stride, int32_t offset);
  GLenum enable(GLuint index, bool on);
  GLenum divisor(GLuint index, GLuint divisor);
  // The attribute locations the current program reads, one bit each
  // (all bits while it is not known).
  void setConsumed(uint32_t locations) { m_consumed = locations; }

  // GL_NO_ERROR when the draw may run.
  GLenum checkArrays(int32_t first, int32_t count, int32_t instances) const;
  GLenum checkElements(int32_t count, GLenum type, int32_t offset, int32_t instances,
                       const IndexReader& readLargest) const;

  // Back to a fresh context: no buffers, only the default vertex array,
  // every attribute disabled.
  void reset();

private:
  const Buffer* bound(GLenum target) const;
  // Vertices each per-vertex attribute can feed; instances each per-instance
  // attribute can feed. False when an enabled attribute has no buffer.
  bool capacity(int64_t& vertices, int64_t& instances) const;
  GLenum checkInstances(int32_t instances, int64_t instanceRoom) const;

  uint32_t m_attribCount = 16;
  uint32_t m_consumed = ~0u;
  // The live buffers by name; a deleted one lives on in the attributes that hold it.
  std::unordered_map<GLuint, std::shared_ptr<Buffer>> m_buffers;
  std::unordered_map<GLuint, VertexArray> m_vertexArrays;
  VertexArray* m_current = nullptr;
  std::shared_ptr<Buffer> m_arrayBuffer;
};

} // namespace zelo
