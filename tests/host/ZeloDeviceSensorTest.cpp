// The motion sensor with a fake source: the timer's life, the records and
// the attitude as alpha, beta and gamma.
#include "LogCapture.h"
#include "ZeloDeviceSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace zelo {
namespace {

// latest() succeeds on every call, so a test controls the source through present and sample alone,
// and reads starts and stops to see how the sensor drove it.
struct FakeSource : IMotionSource {
  bool available() override { return present; }
  void start() override { ++starts; }
  void stop() override { ++stops; }
  bool latest(JMMotionSample& out) override {
    out = sample;
    return true;
  }
  bool present = true;
  int starts = 0, stops = 0;
  JMMotionSample sample{};
};

class SensorTest : public testing::Test {
protected:
  void SetUp() override {
    sensor.setSource(&source);
    sensor.setSinks([this](const DeviceMotionEvent& r) { motions.push_back(r); },
                    [this](const DeviceOrientationEvent& r) { orientations.push_back(r); });
  }
  // The sensor is one shared instance that outlives the fixture, while source and the two vectors
  // die with it. The source pointer and the sinks capturing this are therefore dropped here, and
  // the active flag is cleared so the next test begins inactive.
  void TearDown() override {
    sensor.stop();
    sensor.active(false);
    sensor.setSource(nullptr);
    sensor.setSinks({}, {});
  }
  ZeloDeviceSensor& sensor = ZeloDeviceSensor::GetInstance();
  FakeSource source;
  std::vector<DeviceMotionEvent> motions;
  std::vector<DeviceOrientationEvent> orientations;
};

TEST_F(SensorTest, TheTimerRunsOnceOnlyWhileActiveAndFiresAt60Hz) {
  sensor.start(); // not active yet
  EXPECT_FALSE(sensor.running());
  sensor.active(true);
  sensor.start();
  sensor.start();
  EXPECT_TRUE(sensor.running());
  EXPECT_EQ(source.starts, 1);
  auto now = ZeloDeviceSensor::Clock::now();
  sensor.tick(now); // not due yet
  EXPECT_TRUE(motions.empty());
  // At 60 Hz a record is due every 16.67 ms: the tick at 17 ms sends the first, 20 ms is too
  // early, and 34 ms sends the second, which gives two of each kind.
  sensor.tick(now + std::chrono::milliseconds(17));
  sensor.tick(now + std::chrono::milliseconds(20)); // the next is 16.7 ms on
  sensor.tick(now + std::chrono::milliseconds(34));
  EXPECT_EQ(motions.size(), 2u);
  EXPECT_EQ(orientations.size(), 2u);
  sensor.stop();
  EXPECT_FALSE(sensor.running());
  EXPECT_TRUE(sensor.isActive()); // the background stops it; the foreground starts it again
  sensor.start();
  EXPECT_TRUE(sensor.running());
}

TEST_F(SensorTest, WithoutASensorTheTimerRunsAndSendsNothing) {
  source.present = false;
  test::LogCapture log(2);
  sensor.active(true);
  sensor.start();
  EXPECT_TRUE(log.contains("This device do not support deviceMotion"));
  EXPECT_TRUE(sensor.running());
  // One second is far past the 16.67 ms period, so the empty list comes from the absent source and
  // not from a tick that was too early.
  sensor.tick(ZeloDeviceSensor::Clock::now() + std::chrono::seconds(1));
  EXPECT_TRUE(motions.empty());
  EXPECT_EQ(source.starts, 0);
}

TEST_F(SensorTest, TheMotionRecordIsInMetresAndDegrees) {
  // Accelerations go in as multiples of g and rotation in radians: 0.5 * 9.80665 = 4.903325, (-1 +
  // -1) * 9.80665 = -19.6133, and -2 rad = -114.59 degrees.
  JMMotionSample sample{{0.5, 0, -1}, {0, 0, -1}, {1, 0, -2}, 0, 0, 0};
  DeviceMotionEvent record = ZeloDeviceSensor::motionRecord(sample);
  EXPECT_STREQ(record.name, "devicemotion");
  EXPECT_EQ(record.type, 15);
  EXPECT_NEAR(record.rotationRate[0], 57.29578f, 1e-4);
  EXPECT_NEAR(record.rotationRate[2], -114.59156f, 1e-4);
  EXPECT_FLOAT_EQ(record.acceleration[0], 4.903325f);
  EXPECT_FLOAT_EQ(record.accelerationIncludingGravity[2], -19.6133f);
  EXPECT_FLOAT_EQ(record.interval, 16.666666f);
  // The name's whole array must be zero from its terminator on, so no stray bytes follow the text
  // in the record.
  for (size_t i = strlen(record.name); i < sizeof record.name; ++i) ASSERT_EQ(record.name[i], 0);
}

TEST_F(SensorTest, TheAttitudeBecomesAlphaBetaGamma) {
  struct Case { double pitch, roll, yaw; float alpha, beta, gamma; };
  const double h = M_PI / 2;
  // Alpha is yaw in degrees plus 90, with 0 given as 360, as the -h case shows. A roll past 90
  // degrees flips the other angles: 2.5 rad is 143.24, so gamma is 143.24 - 180 = -36.76, alpha
  // turns by 180 to 270 and beta becomes -180.
  for (Case c : {Case{0, 0, 0, 90, 0, 0}, Case{0, 0, -h, 360, 0, 0}, Case{0, 0, h, 180, 0, 0},
                 Case{0.5, 0, 0, 90, 28.64789f, 0}, Case{0, 0.5, 0, 90, 0, 28.64789f},
                 Case{0, 2.5, 0, 270, -180, -36.76055f}, Case{h, 0, 0, 90, 90, 0}}) {
    DeviceOrientationEvent record = ZeloDeviceSensor::orientationRecord(c.pitch, c.roll, c.yaw);
    EXPECT_STREQ(record.name, "deviceorientation");
    EXPECT_EQ(record.type, 16);
    EXPECT_NEAR(record.alpha, c.alpha, 1e-3) << c.pitch << " " << c.roll << " " << c.yaw;
    EXPECT_NEAR(record.beta, c.beta, 1e-3) << c.pitch << " " << c.roll << " " << c.yaw;
    EXPECT_NEAR(record.gamma, c.gamma, 1e-3) << c.pitch << " " << c.roll << " " << c.yaw;
  }
}

} // namespace
} // namespace zelo
