// The sensor service's stances as motion samples: gravity in g and the
// attitude the browser-facing angles come from.
#include "JMSensorProxySource.h"
#include "ZeloDeviceSensor.h"

#include <gtest/gtest.h>

namespace {

// Each stance name becomes a motion sample, whose gravity is checked directly and whose pitch,
// roll and yaw pass through orientationRecord to give beta and gamma.
TEST(JMSensorProxySource, StancesGiveGravityAndAttitude) {
  struct Case { const char* stance; double gx, gy, gz; float beta, gamma; };
  // Upright, gravity pulls along -y and beta is 90; "undefined" counts as lying flat, with gravity
  // along -z and both angles zero.
  for (Case c : {Case{"normal", 0, -1, 0, 90, 0}, Case{"bottom-up", 0, 1, 0, -90, 0},
                 Case{"left-up", 1, 0, 0, 0, -90}, Case{"right-up", -1, 0, 0, 0, 90},
                 Case{"undefined", 0, 0, -1, 0, 0}}) {
    zelo::JMMotionSample sample = zelo::JMSensorProxySource::sampleOf(c.stance);
    EXPECT_NEAR(sample.gravity[0], c.gx, 1e-9) << c.stance;
    EXPECT_NEAR(sample.gravity[1], c.gy, 1e-9) << c.stance;
    EXPECT_NEAR(sample.gravity[2], c.gz, 1e-9) << c.stance;
    auto record = zelo::ZeloDeviceSensor::orientationRecord(sample.pitch, sample.roll, sample.yaw);
    EXPECT_NEAR(record.beta, c.beta, 1e-3) << c.stance;
    EXPECT_NEAR(record.gamma, c.gamma, 1e-3) << c.stance;
  }
}

} // namespace
