/*
 * Checks that a new headless context has its own framebuffer bound with depth and stencil
 * attached, and that pixels read back come top row first and are unchanged by a trip through a PNG
 * file.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>

#include "JMHeadlessGL.h"
#include "JMPngFile.h"

namespace zelo {
namespace {

TEST(HeadlessGLTest, DefaultFramebufferIsOneWithDepthAndStencil) {
  setenv("LP_NUM_THREADS", "1", 0);
  JMHeadlessGL gl(7, 5);
  ASSERT_TRUE(gl.ok()) << gl.error();
  EXPECT_EQ(gl.framebuffer(), 1u);
  GLint bound = 0, depth = 0, stencil = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
}

TEST(HeadlessGLTest, ReadBackIsTopRowFirstAndSurvivesAPng) {
  JMHeadlessGL gl(4, 2);
  ASSERT_TRUE(gl.ok()) << gl.error();
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom, so in a picture two rows high y = 1 is the top one. Without
  // the scissor the second clear would paint both rows red.
  glScissor(0, 1, 4, 1); // GL's upper row
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<unsigned char> rgba = gl.readRGBA();
  ASSERT_EQ(rgba.size(), 32u);
  EXPECT_EQ(rgba[0], 255);  // top row red
  // A row is 4 * 4 = 16 bytes, so 16 is the first byte of the second row and 18 its blue channel.
  EXPECT_EQ(rgba[18], 255); // bottom row blue
  ASSERT_TRUE(gl.writePng("HeadlessGLTest.png"));
  int32_t w = 0, h = 0;
  std::vector<unsigned char> back;
  ASSERT_TRUE(JMPngFile::read("HeadlessGLTest.png", w, h, back));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, rgba);
  EXPECT_FALSE(JMPngFile::read("missing.png", w, h, back));
}

} // namespace
} // namespace zelo
