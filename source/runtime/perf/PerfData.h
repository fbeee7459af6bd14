#pragma once
// A line entry of the overlay: its last capacity samples, the newest at the
// box's right edge.
#include <deque>

#include "PerfDataBase.h"

namespace zelo {

class PerfData : public PerfDataBase {
public:
  PerfData(int16_t id, std::string name) : PerfDataBase(id, 0xFF000000u, std::move(name), 1.0f) {}

  // Thread: any.
  void addSample(float value);
  size_t sampleCount();
  void draw(IPerfDrawer& drawer) override;
  bool isLine() const override { return true; }

  float extra = 0;

private:
  std::deque<float> m_samples;
};

} // namespace zelo
