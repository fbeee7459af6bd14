#include "perfBarData.h"

namespace zelo {

namespace {
constexpr int32_t kBatch = 100;
} // namespace

void perfBarData::draw(IPerfDrawer& drawer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  PerfBarRecord batch[kBatch];
  int32_t count = 0;
  for (const PerfBarRecord& record : m_records) {
    batch[count++] = record;
    if (count == kBatch) {
      drawer.draw2DBars(batch, count, colour, scale);
      count = 0;
    }
  }
  if (count > 0) drawer.draw2DBars(batch, count, colour, scale);
}

} // namespace zelo
