#pragma once
// Carries pixels read on the render side to a script callback: one posted
// task per read-back, which calls function functionId of the
// "_callbackFuncObj" numbered callbackObjectId with an ArrayBuffer copy.
#include "IPixelReadback.h"

namespace zelo {

class JMMorixBridge : public IPixelReadback {
public:
  // Thread: the GL thread. Returns at once; without a script runtime the
  // pixels are dropped.
  void getPixelsRenderToJS(std::vector<unsigned char> pixels, int32_t width, int32_t height,
                           int32_t callbackObjectId, int32_t callbackFunctionId) override;
};

} // namespace zelo
