// libFuzzer target: GL command streams run by the dispatcher against the
// real command target on a headless GL context. The input is shaped into
// commands (an opcode the table knows, then argument words drawn from
// values GL treats specially), after a fixed prologue that makes a program,
// buffers and textures for the commands to hit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInit.h"
#include "JMGLCommandCodes.h"
#include "JMGLCommandRows.h"
#include "JMHeadlessGL.h"
#include "JMRegister.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"
#include "JMZeloGLDispatch.h"

namespace {

using namespace zelo;

class Words {
public:
  void word(int32_t v) { put(&v, 4); }
  void op(int32_t opcode, std::initializer_list<int32_t> args) {
    word(opcode);
    for (int32_t a : args) word(a);
  }
  void text(int32_t opcode, std::initializer_list<int32_t> args, const std::string& s) {
    op(opcode, args);
    word(static_cast<int32_t>(s.size() + 1));
    put(s.c_str(), s.size() + 1);
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void put(const void* p, size_t n) {
    auto b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<unsigned char> bytes;
};

// Program 1 (shaders 2, 3) in use, array buffer 4 and element buffer 5 with
// data, texture 6 bound, location id 7, attribute 0 enabled on buffer 4.
Words prologue() {
  Words w;
  w.op(glcmd::createShader, {2, 0x8B31});
  w.text(glcmd::shaderSource, {2}, "attribute vec4 aPos; void main() { gl_Position = aPos; gl_PointSize = 1.0; }");
  w.op(glcmd::compileShader, {2});
  w.op(glcmd::createShader, {3, 0x8B30});
  w.text(glcmd::shaderSource, {3}, "precision mediump float; uniform vec4 uColor; void main() { gl_FragColor = uColor; }");
  w.op(glcmd::compileShader, {3});
  w.op(glcmd::createProgram, {1});
  w.op(glcmd::attachShader, {1, 2});
  w.op(glcmd::attachShader, {1, 3});
  w.text(glcmd::bindAttribLocation, {1, 0}, "aPos");
  w.op(glcmd::linkProgram, {1});
  w.op(glcmd::useProgram, {1});
  w.text(glcmd::getUniformLocation, {1, 7}, "uColor");
  const float quad[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
  w.op(glcmd::createBuffer, {4});
  w.op(glcmd::bindBuffer, {0x8892, 4});
  w.op(glcmd::bufferData, {0x8892, 0x88E4, 64});
  w.put(quad, 64);
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  w.op(glcmd::createBuffer, {5});
  w.op(glcmd::bindBuffer, {0x8893, 5});
  w.op(glcmd::bufferData, {0x8893, 0x88E4, 12});
  w.put(indices, 12);
  w.op(glcmd::createTexture, {6});
  w.op(glcmd::bindTexture, {0x0DE1, 6});
  w.op(glcmd::enableVertexAttribArray, {0});
  w.op(glcmd::vertexAttribPointer, {0, 4, 0x1406, 0, 0, 0});
  return w;
}

const int32_t kValues[] = {0,      1,          2,          3,          4,          5,
                           6,      7,          8,          -1,         16,         64,
                           255,    256,        4096,       16384,      0x7fffffff, INT32_MIN,
                           0x8892, 0x8893,     0x88E4,     0x0DE1,     0x8513,     0x8515,
                           0x1401, 0x1403,     0x1405,     0x1406,     0x1908,     0x1907,
                           0x1906, 0x8D40,     0x8D41,     0x8CE0,     0x8D00,     0x84C0,
                           0x2800, 0x2801,     0x1004,     0x9240,     0x0CF5,     0x0B71,
                           0x0BE2, 0x4000,     0x41414140, 0x3f800000, 0x8B30,     0x8B31};

// Shapes the input into commands: a byte choosing a row of the command
// table, a word count, then each
// word either a listed value or four raw bytes.
Words shape(const uint8_t* data, size_t size) {
  Words w = prologue();
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    uint8_t pick = next();
    constexpr size_t kCommands = sizeof kGLCommandRows / sizeof kGLCommandRows[0];
    w.word(static_cast<int32_t>(kGLCommandRows[pick % kCommands].opcode));
    int words = next() % 12;
    for (int k = 0; k < words && i < size; ++k) {
      uint8_t how = next();
      if (how < 0xF0) {
        w.word(kValues[how % (sizeof kValues / sizeof kValues[0])]);
      } else {
        int32_t raw = 0;
        for (int b = 0; b < 4; ++b) raw = (raw << 8) | next();
        w.word(raw);
      }
    }
  }
  return w;
}

struct World {
  World() : gl(64, 64) {
    plus = JMWebGLPlus::getInstance();
    plus->init(1);
    target = std::make_unique<JMZeloGL>(64, 64, plus->renderManager(), nullptr, &objectIds,
                                        &locationIds, &registers, plus);
    target->bindUniformSetters(*plus);
  }
  JMHeadlessGL gl;
  std::vector<uint32_t> objectIds;
  std::vector<int32_t> locationIds;
  JMRegister registers{32};
  JMWebGLPlus* plus = nullptr;
  std::unique_ptr<JMZeloGL> target;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  if (!world->gl.ok()) return 0;
  Words w = shape(data, size);
  JMZeloGLDispatch::runStream(*world->target, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()),
                              true);
  world->target->getError();
  world->target->deleteAllObjects();
  return 0;
}
