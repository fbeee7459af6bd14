#pragma once
// The bytes each GL object of the command target holds, charged to the
// process memory budget: a texture per face and level, a renderbuffer, a
// buffer. A new size replaces the old charge of the same part.
//
// GL frees a deleted object only once nothing holds it any more: a texture
// or renderbuffer stays attached to every framebuffer that is not bound, a
// buffer to every vertex array that is not bound. Holders (see
// JMFramebufferAttachments, JMVertexArrayHolds) take a hold on the object
// and let go of it later; a deleted object stays charged until its last
// hold goes or the context ends. Holds name the object by a serial, as GL
// hands the name of a deleted object out again.
//
// Thread: the GL thread, as the command target.
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

namespace zelo {

class JMGpuMemoryLedger {
public:
  enum class Kind : uint8_t { texture = 1, renderbuffer = 2, buffer = 3 };

  JMGpuMemoryLedger() = default;
  ~JMGpuMemoryLedger();
  JMGpuMemoryLedger(const JMGpuMemoryLedger&) = delete;
  JMGpuMemoryLedger& operator=(const JMGpuMemoryLedger&) = delete;

  // Sets the part's charge to bytes; false (charge unchanged) when the
  // budget cannot take the growth.
  bool charge(Kind kind, GLuint name, uint32_t part, uint64_t bytes);
  uint64_t partBytes(Kind kind, GLuint name, uint32_t part) const;
  // The script deleted the object: its charge goes once nothing holds it.
  void drop(Kind kind, GLuint name);
  // The context ends: every charge goes, held or not.
  void dropAll();

  // A hold on the live object of that name (0 for name 0: nothing held).
  uint64_t hold(Kind kind, GLuint name);
  void letGo(uint64_t serial);
  // The serial of the live object of that name; 0 when it has none.
  uint64_t serialOf(Kind kind, GLuint name) const;

private:
  struct Object {
    uint32_t holds = 0;
    bool deleted = false;
    std::unordered_map<uint32_t, uint64_t> parts;
  };

  static uint64_t objectKey(Kind kind, GLuint name);
  uint64_t liveSerial(Kind kind, GLuint name);
  void release(uint64_t serial);

  // serial -> object, live or deleted but held
  std::unordered_map<uint64_t, Object> m_objects;
  // object key -> serial of the live object of that name
  std::unordered_map<uint64_t, uint64_t> m_live;
  uint64_t m_nextSerial = 1;
};

} // namespace zelo
