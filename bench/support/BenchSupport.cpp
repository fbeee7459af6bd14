/*
 * Builds and tears down the GL world a benchmark draws into, and reads textures back to check the
 * result. World ties a fresh JMWebGLPlus instance to a real or counting target; both need a
 * current GL context for real GL work, which context() makes once and keeps for the process.
 * boundTexturePixels puts back the framebuffer binding it found.
 */
#include "BenchSupport.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zelo::bench {

World::World(bool nullTarget, IImageManager* images) {
  // The instance is shared by the process, so one left by an earlier World goes first.
  JMWebGLPlus::deleteInstance();
  plus = JMWebGLPlus::getInstance();
  plus->init(1);
  if (nullTarget) {
    gl = std::make_unique<NullGL>(64, 64, plus->renderManager(), images, &objectIds, &locationIds,
                                  &registers, plus);
  } else {
    gl = std::make_unique<JMZeloGL>(64, 64, plus->renderManager(), images, &objectIds,
                                    &locationIds, &registers, plus);
  }
  gl->bindUniformSetters(*plus);
}

World::~World() {
  // GL objects go while the target and the instance it was built on still exist.
  gl->deleteAllObjects();
  gl.reset();
  JMWebGLPlus::deleteInstance();
}

JMHeadlessGL& context() {
  static JMHeadlessGL* gl = [] {
    // The last argument 0 keeps a value already set in the environment.
    setenv("LP_NUM_THREADS", "1", 0);
    return new JMHeadlessGL(64, 64);
  }();
  return *gl;
}

std::vector<unsigned char> boundTexturePixels(int width, int height) {
  GLint texture = 0, previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  if (texture == 0 || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) pixels.clear();
  else glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  return pixels;
}

} // namespace zelo::bench

// Defines main, so a program linking this file must not define its own.
BENCHMARK_MAIN();
