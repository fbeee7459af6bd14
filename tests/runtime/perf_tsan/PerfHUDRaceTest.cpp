// The overlay's entries changed from the script thread while the GL thread
// draws them: the table lock keeps every pass whole.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JMPerfHUD.h"
#include "perfBarData.h"

namespace zelo::test {
namespace {

class CountingDrawer : public IPerfDrawer {
public:
  int32_t boxWidth() const override { return 400; }
  void draw2DLines(const float* points, int32_t count, uint32_t) override {
    for (int32_t i = 0; i < count; ++i) sum += points[i * 2 + 1];
    ++lines;
  }
  void draw2DBars(const PerfBarRecord*, int32_t, uint32_t, float) override { ++bars; }
  double sum = 0;
  int lines = 0;
  int bars = 0;
};

TEST(PerfHUDRace, ChangesFromOneThreadNeverOverlapAPassOnAnother) {
  JMPerfHUD::init();
  std::atomic<bool> done{false};
  std::thread script([&] {
    for (int i = 0; i < 2000; ++i) {
      if (i % 100 == 0) JMPerfHUD::init();
      JMPerfHUD::setGlobalScale(1.0f + i % 3);
      JMPerfHUD::AddData(10 + i % 5, 0xFF00FF00u, "", 1.0f, 0);
      JMPerfHUD::updateData(2, static_cast<float>(i % 17));
      JMPerfHUD::updateData(10 + i % 5, 1.0f);
      if (i % 7 == 0) JMPerfHUD::removeData(10 + i % 5);
      if (i % 50 == 0) JMPerfHUD::AddData(std::make_unique<perfBarData>(3, 0x6600FF00u, "jsbar", 10.0f));
      if (i % 50 == 25) JMPerfHUD::removeData(3);
    }
    done = true;
  });
  CountingDrawer drawer;
  while (!done) {
    JMPerfHUD::updateData(0, 16.0f);
    JMPerfHUD::drawEntries(drawer);
  }
  script.join();
  JMPerfHUD::drawEntries(drawer);
  EXPECT_GT(drawer.lines, 0);
  EXPECT_EQ(JMPerfHUD::orderText().rfind("0,1,2", 0), 0u);
}

} // namespace
} // namespace zelo::test
