#pragma once
// A bar entry of the overlay: timed bars over the last four seconds. The
// engine records no bar samples, so its strip stays empty.
#include <deque>

#include "PerfDataBase.h"

namespace zelo {

class perfBarData : public PerfDataBase {
public:
  perfBarData(int16_t id, uint32_t colour, std::string name, float scale)
      : PerfDataBase(id, colour, std::move(name), scale) {}

  void draw(IPerfDrawer& drawer) override;

private:
  std::deque<PerfBarRecord> m_records;
};

} // namespace zelo
