#pragma once
// The bytes each GL object of the command target holds, charged to the
// process memory budget: a texture per face and level, a renderbuffer, a
// buffer. A new size replaces the old charge of the same part; deleting the
// object returns all of its parts.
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
  void drop(Kind kind, GLuint name);
  void dropAll();

private:
  static uint64_t objectKey(Kind kind, GLuint name);

  // object key -> (part -> bytes)
  std::unordered_map<uint64_t, std::unordered_map<uint32_t, uint64_t>> m_objects;
};

} // namespace zelo
