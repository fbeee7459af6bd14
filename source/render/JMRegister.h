#pragma once
// Register file of the command stream: count registers of 16 four-byte
// elements each, read as float32 or int32 by the operation that uses them.
// Registers keep their contents from frame to frame.
//
// Thread: the thread that runs the command stream; no lock.
#include <cstdint>
#include <memory>

namespace zelo {

class JMRegister {
public:
  static constexpr int32_t kRegisterBytes = 64;

  explicit JMRegister(int32_t count);
  virtual ~JMRegister();
  JMRegister(const JMRegister&) = delete;
  JMRegister& operator=(const JMRegister&) = delete;

  int32_t count() const { return m_count; }
  // The register's 64 bytes, or null for an index outside the file.
  unsigned char* registerAt(int32_t index) const {
    return index >= 0 && index < m_count ? m_registers[index].bytes : nullptr;
  }

  // 0 when an index is outside the file (nothing done), else 1.
  int32_t operate(int32_t destination, int32_t first, int32_t second, int32_t byteSize,
                  int32_t operation, int32_t glType);

private:
  struct Block {
    alignas(16) unsigned char bytes[kRegisterBytes];
  };
  void operateFloat(float* d, const float* a, const float* b, int32_t n, int32_t operation);
  void operateInt(int32_t* d, const int32_t* a, const int32_t* b, int32_t n, int32_t operation);

  int32_t m_count;
  std::unique_ptr<Block[]> m_registers;
};

// Product of two 2D affine transforms (a, b, c, d, tx, ty): applying the
// result applies first, then second. destination may alias either operand.
void affineMultiply(float* destination, const float* first, const float* second);

} // namespace zelo
