#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zelo::bench {

World::World(bool nullTarget, IImageManager* images) {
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
  gl->deleteAllObjects();
  gl.reset();
  JMWebGLPlus::deleteInstance();
}

JMHeadlessGL& context() {
  static JMHeadlessGL* gl = [] {
    setenv("LP_NUM_THREADS", "1", 0);
    return new JMHeadlessGL(64, 64);
  }();
  return *gl;
}

} // namespace zelo::bench

BENCHMARK_MAIN();
