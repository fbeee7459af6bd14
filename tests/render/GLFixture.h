#pragma once
// A headless GL context with a command target over its own tables, the
// module object in thread mode 1 and a register file, ready to run streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JMHeadlessGL.h"
#include "JMRegister.h"
#include "JMWebGLPlus.h"
#include "JMZeloGL.h"
#include "StreamBuilder.h"

namespace zelo::test {

class GLFixture : public ::testing::Test {
public:
  static constexpr int32_t kSize = 64;
  // A stream that builds a program from the shared vertex shader and the
  // fragment shader, with ids programId to programId + 2.
  static void addProgram(StreamBuilder& s, const std::string& fragment, int32_t programId);
  // A quad from -half to half in buffer bufferId on attribute 0.
  static void addFullQuad(StreamBuilder& s, int32_t bufferId, float half);

protected:

  void SetUp() override;
  void TearDown() override;

  // Runs the stream through a command buffer, as a frame would.
  void run(const StreamBuilder& stream);
  // Pixel of the default framebuffer, (0, 0) the top-left corner.
  std::vector<unsigned char> pixelAt(int32_t x, int32_t y);
  // Writes the framebuffer to a PNG under the test's name, reads it back
  // and compares it with expected (RGBA rows, top first).
  void expectPng(const std::vector<unsigned char>& expected);

  std::unique_ptr<JMHeadlessGL> m_context;
  std::vector<uint32_t> m_objectIds;
  std::vector<int32_t> m_locationIds;
  std::unique_ptr<JMRegister> m_registers;
  JMWebGLPlus* m_plus = nullptr;
  std::unique_ptr<JMZeloGL> m_gl;
};

// An RGBA picture of the fixture's size filled with one colour.
std::vector<unsigned char> filled(int32_t size, std::initializer_list<unsigned char> rgba);
void fillRect(std::vector<unsigned char>& picture, int32_t size, int32_t x0, int32_t y0,
              int32_t x1, int32_t y1, std::initializer_list<unsigned char> rgba);

} // namespace zelo::test
