#pragma once
// The entries of the performance overlay: 256 slots by id and the order
// they were added in. Ids 0-2 are the built-in lines (frame delay, render
// time, script frame time); 3-6 the internal bars.
//
// Thread: any. One mutex covers the table and the order: the GL thread's
// render pass holds it while entries draw, and init, AddData and removeData
// take it, so a change from the script thread never overlaps a pass.
// Samples are guarded by each entry's own mutex.
#include <cstdint>
#include <memory>
#include <string>

#include "PerfDataBase.h"

namespace zelo {

class JMPerfHUD {
public:
  static constexpr int32_t kMaxEntries = 256;
  static constexpr int32_t kSampleCount = 100;

  // Back to the three built-in entries with empty histories.
  static void init();
  // Adds a line entry or updates the one in the slot; null for a bad id.
  static PerfDataBase* AddData(int32_t id, uint32_t colour, const std::string& name, float scale,
                               float extra);
  // Adds a ready-made entry; an occupied slot keeps its entry (answered).
  static PerfDataBase* AddData(std::unique_ptr<PerfDataBase> entry);
  static void removeData(int32_t id);
  static void updateData(int32_t id, float value);

  static void setGlobalScale(float scale);
  static float globalScale();
  // Draws every entry in order while holding the table.
  static void drawEntries(IPerfDrawer& drawer);
  // Samples in the line entry id; -1 when it has none (tests, diagnostics).
  static int32_t sampleCount(int32_t id);
  // The ids in draw order.
  static std::string orderText();
};

} // namespace zelo
