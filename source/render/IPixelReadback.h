#pragma once
// Where read-back pixels go: the bridge that hands them to a script
// callback on the script thread. The read-back subsystem implements it.
#include <cstdint>
#include <vector>

namespace zelo {

class IPixelReadback {
public:
  // Thread: the GL thread; the implementation posts to the script thread.
  virtual ~IPixelReadback() = default;
  virtual void getPixelsRenderToJS(std::vector<unsigned char> pixels, int32_t width,
                                   int32_t height, int32_t callbackObjectId,
                                   int32_t callbackFunctionId) = 0;
};

} // namespace zelo
