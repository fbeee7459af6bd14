#include "PerfData.h"

namespace zelo {

namespace {
constexpr int32_t kStripPoints = 101;
} // namespace

void PerfData::addSample(float value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_samples.push_back(value);
  while (m_samples.size() > capacity) m_samples.pop_front();
}

size_t PerfData::sampleCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_samples.size();
}

void PerfData::draw(IPerfDrawer& drawer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (capacity == 0) return;
  float step = static_cast<float>(drawer.boxWidth()) / capacity;
  float x = step * static_cast<float>(static_cast<int32_t>(capacity) -
                                      static_cast<int32_t>(m_samples.size()));
  float points[kStripPoints * 2];
  int32_t count = 0;
  for (float sample : m_samples) {
    x += step;
    points[count * 2] = x;
    points[count * 2 + 1] = sample * scale;
    if (++count == kStripPoints) {
      drawer.draw2DLines(points, count, colour);
      count = 0;
    }
  }
  if (count >= 2) drawer.draw2DLines(points, count, colour);
}

} // namespace zelo
