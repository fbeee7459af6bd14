// The engine's own query programs on a headless context.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "JMGpuProgramTemplate.h"
#include "JMHeadlessGL.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

const char* kVertex = "attribute vec4 a; attribute vec4 b; void main() { gl_Position = a + b; }";
const char* kFragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";

// Each test builds its own 8 by 8 context before its body runs, and asks ok() first because the GL
// calls that follow need it.
class GpuProgramTest : public ::testing::Test {
protected:
  JMHeadlessGL m_gl{8, 8};
};

TEST_F(GpuProgramTest, ProgramsAreKeptPerDefinesAndBindTheAttributeNames) {
  ASSERT_TRUE(m_gl.ok());
  // The place in the name list is the attribute location, so "b" must get 0 and "a" 1. That is the
  // reverse of their order in kVertex, which tells the bound names from a numbering by
  // declaration.
  JMGpuProgramTemplate programs(kVertex, kFragment, {"b", "a"});
  JMGpuProgram* plain = programs.getProgram("");
  // Null and the empty string stand for the same set of defines and must share one program.
  EXPECT_EQ(programs.getProgram(nullptr), plain);
  JMGpuProgram* defined = programs.getProgram("#define X 1\n");
  EXPECT_NE(defined, plain);
  GLuint id = plain->getProgramId();
  ASSERT_NE(id, 0u);
  // Asking again must give the same id, not build a second program.
  EXPECT_EQ(plain->getProgramId(), id);
  EXPECT_EQ(glGetAttribLocation(id, "b"), 0);
  EXPECT_EQ(glGetAttribLocation(id, "a"), 1);
  EXPECT_NE(defined->getProgramId(), 0u);
}

TEST_F(GpuProgramTest, AShaderThatDoesNotCompileIsReportedAndAnswersZero) {
  ASSERT_TRUE(m_gl.ok());
  LogCapture log;
  // The fragment text is valid, so the failure comes from the vertex text alone.
  JMGpuProgramTemplate programs("void main() { broken }", kFragment, {});
  EXPECT_EQ(programs.getProgram("")->getProgramId(), 0u);
  EXPECT_TRUE(log.contains("JMGpuProgram::checkCompile Could not compile shader VS:"));
  // One source alone keeps neither.
  JMGpuProgramTemplate half(kVertex, nullptr, {});
  EXPECT_TRUE(half.vertexSource().empty());
  EXPECT_EQ(half.getProgram("")->getProgramId(), 0u);
}

} // namespace
} // namespace zelo::test
