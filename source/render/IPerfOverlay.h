#pragma once
// What the GL stream needs of the performance overlay (engine commands 69
// and 70). The overlay implements it.
#include <cstdint>

namespace zelo {

class IPerfOverlay {
public:
  // Thread: the GL thread.
  virtual ~IPerfOverlay() = default;
  virtual void addData(int32_t id, uint32_t colour, float scale, float extra) = 0;
  virtual void updateData(int32_t id, float value) = 0;
};

} // namespace zelo
