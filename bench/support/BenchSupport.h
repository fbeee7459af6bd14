#pragma once
// Helpers shared by the render benchmarks: a stream writer, a target that
// does nothing, and one headless context for the GL runs.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "IImageManager.h"
#include "JMGLCommandCodes.h"
#include "JMHeadlessGL.h"
#include "JMRegister.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"

namespace zelo::bench {

class Words {
public:
  Words& op(uint32_t opcode, std::initializer_list<int32_t> args = {}) {
    put(&opcode, 4);
    for (int32_t a : args) put(&a, 4);
    return *this;
  }
  Words& f(float v) {
    put(&v, 4);
    return *this;
  }
  Words& put(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  std::vector<unsigned char> bytes;
};

// Every operation the benchmark streams use, doing nothing but count.
class NullGL : public JMZeloGL {
public:
  using JMZeloGL::JMZeloGL;
  void useProgram(int32_t) override { ++calls; }
  void bindTexture(GLenum, int32_t) override { ++calls; }
  void uniform4f(uint32_t, float, float, float, float) override { ++calls; }
  void uniform4fv(uint32_t, int32_t, const float*) override { ++calls; }
  void uniform1i(uint32_t, int32_t) override { ++calls; }
  void enable(GLenum) override { ++calls; }
  void drawArrays(GLenum, int32_t, int32_t) override { ++calls; }
  void activeTexture(GLenum) override { ++calls; }
  int64_t calls = 0;
};

// The GL world of a benchmark: tables, module object (thread mode 1), a
// target and the engine images uploads name (none by default).
struct World {
  explicit World(bool nullTarget, IImageManager* images = nullptr);
  ~World();
  std::vector<uint32_t> objectIds;
  std::vector<int32_t> locationIds;
  JMRegister registers{32};
  JMWebGLPlus* plus;
  std::unique_ptr<JMZeloGL> gl;
};

// One context for the whole run, made on first use.
JMHeadlessGL& context();

// The RGBA of the bound 2D texture, read back through a framebuffer of its
// own; empty when nothing readable is bound.
std::vector<unsigned char> boundTexturePixels(int width, int height);

} // namespace zelo::bench
