#pragma once
// What an overlay entry needs to draw itself: the box size and the shapes
// the GL drawer offers. Lines and bars count y upwards from the box's
// bottom edge, x from its left edge.
//
// Thread: the GL thread, inside the drawer's render pass.
#include <cstdint>

namespace zelo {

// One bar sample: when it was taken (ms, the tmGetCurms clock), where the
// bar starts and how long it is, in sample units.
struct PerfBarRecord {
  double time;
  float start;
  float length;
};
static_assert(sizeof(PerfBarRecord) == 16);

class IPerfDrawer {
public:
  virtual ~IPerfDrawer() = default;
  virtual int32_t boxWidth() const = 0;
  // points: count (x, y) pairs; at most 1000 per call.
  virtual void draw2DLines(const float* points, int32_t count, uint32_t colour) = 0;
  virtual void draw2DBars(const PerfBarRecord* records, int32_t count, uint32_t colour,
                          float scale) = 0;
};

} // namespace zelo
