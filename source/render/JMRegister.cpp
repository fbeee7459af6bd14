/*
 * Runs arithmetic on whole registers. operate resolves the three indices through registerAt,
 * copies the bytes to locals, and passes them, typed by glType, to operateFloat, operateInt or
 * affineMultiply before storing the result. The result buffer starts as the destination's own
 * bytes, so elements past byteSize, and the whole register for an unknown operation, keep their
 * values.
 */
#include "JMRegister.h"

#include <climits>
#include <cstring>

namespace zelo {

namespace {
constexpr int32_t kGLInt = 5124;
constexpr int32_t kGLFloat = 5126;
constexpr int32_t kElements = JMRegister::kRegisterBytes / 4;

// Signed overflow is undefined in C++, so the sum is taken unsigned, where it wraps: INT_MAX + 1
// gives INT_MIN.
int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// The two quotients the processor may trap on get fixed answers: 7 / 0 gives 0, and INT_MIN / -1,
// which does not fit in 32 bits, stays INT_MIN.
int32_t safeDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (a == INT_MIN && b == -1) return INT_MIN;
  return a / b;
}
} // namespace

// A negative count becomes 0; one block is still allocated, but registerAt refuses every index.
// The trailing parentheses zero the blocks. m_count must stay declared before m_registers, whose
// size depends on it.
JMRegister::JMRegister(int32_t count)
    : m_count(count > 0 ? count : 0), m_registers(new Block[m_count > 0 ? m_count : 1]()) {}

JMRegister::~JMRegister() = default;

int32_t JMRegister::operate(int32_t destination, int32_t first, int32_t second, int32_t byteSize,
                            int32_t operation, int32_t glType) {
  unsigned char* d = registerAt(destination);
  unsigned char* a = registerAt(first);
  unsigned char* b = registerAt(second);
  if (!d || !a || !b) return 0;
  // A partial element is dropped, so 10 bytes give 2 elements; a negative size runs no iteration,
  // and anything above 64 bytes stops at 16 elements.
  int32_t n = byteSize / 4;
  if (n > kElements) n = kElements;
  // Registers are raw bytes shared by both element kinds; work on copies so
  // the destination may alias an operand.
  alignas(16) unsigned char x[kRegisterBytes], y[kRegisterBytes], out[kRegisterBytes];
  std::memcpy(x, a, kRegisterBytes);
  std::memcpy(y, b, kRegisterBytes);
  std::memcpy(out, d, kRegisterBytes);
  if (glType == kGLFloat) {
    float fx[kElements], fy[kElements], fo[kElements];
    std::memcpy(fx, x, sizeof fx);
    std::memcpy(fy, y, sizeof fy);
    std::memcpy(fo, out, sizeof fo);
    // The transform uses the first six floats whatever byteSize says; elements 6 to 15 of the
    // destination are kept.
    if (operation == 7) {
      affineMultiply(fo, fx, fy);
    } else {
      operateFloat(fo, fx, fy, n, operation);
    }
    std::memcpy(d, fo, sizeof fo);
  } else if (glType == kGLInt) {
    int32_t ix[kElements], iy[kElements], io[kElements];
    std::memcpy(ix, x, sizeof ix);
    std::memcpy(iy, y, sizeof iy);
    std::memcpy(io, out, sizeof io);
    operateInt(io, ix, iy, n, operation);
    std::memcpy(d, io, sizeof io);
  }
  // An unknown operation or glType also answers 1, with the register unchanged.
  return 1;
}

void JMRegister::operateFloat(float* d, const float* a, const float* b, int32_t n,
                              int32_t operation) {
  for (int32_t i = 0; i < n; ++i) {
    switch (operation) {
    case 0: d[i] = a[i] + b[i]; break;
    case 1: d[i] = a[i] - b[i]; break;
    case 2: d[i] = a[i] * b[i]; break;
    case 3: d[i] = a[i] / b[i]; break;
    default: return;
    }
  }
}

void JMRegister::operateInt(int32_t* d, const int32_t* a, const int32_t* b, int32_t n,
                            int32_t operation) {
  // For integers 2 divides and 3 multiplies, the reverse of the float codes.
  for (int32_t i = 0; i < n; ++i) {
    switch (operation) {
    case 0: d[i] = wrapAdd(a[i], b[i]); break;
    case 1: d[i] = wrapSub(a[i], b[i]); break;
    case 2: d[i] = safeDiv(a[i], b[i]); break;
    case 3: d[i] = wrapMul(a[i], b[i]); break;
    default: return;
    }
  }
}

// Points are row vectors, so first is the left factor. Moving by 10 in x and then scaling by 2
// gives tx = 10 * 2 + 0 * 0 + 0 = 20. All twelve inputs are read before the first write, which is
// what permits aliasing.
void affineMultiply(float* destination, const float* first, const float* second) {
  const float a = first[0], b = first[1], c = first[2], d = first[3], tx = first[4],
              ty = first[5];
  const float A = second[0], B = second[1], C = second[2], D = second[3], TX = second[4],
              TY = second[5];
  destination[0] = a * A + b * C;
  destination[1] = a * B + b * D;
  destination[2] = c * A + d * C;
  destination[3] = c * B + d * D;
  destination[4] = tx * A + ty * C + TX;
  destination[5] = tx * B + ty * D + TY;
}

} // namespace zelo
