/*
 * Turns motion samples into the two script events. The host loop's tick() calls update() once the
 * time in m_nextTick has come; update() takes the latest sample, converts it and passes both
 * records to the sinks. m_nextTick doubles as the running flag, which start(), stop() and
 * setSource() consult. start() and stop() act only while m_active is set, so stop() has to be
 * called before active(false).
 */
#include "ZeloDeviceSensor.h"

#include "JMLog.h"
#include "JMScriptRuntime.h"

#include <cmath>
#include <cstring>

namespace zelo {

namespace {

constexpr double kGravity = 9.80665;
constexpr double kDegrees = 180 * 0.3183098861837907;
constexpr auto kTimerPeriod =
    std::chrono::duration_cast<ZeloDeviceSensor::Clock::duration>(std::chrono::duration<double>(ZeloDeviceSensor::kInterval));

template <typename Record> Record namedRecord(const char* name, int32_t type) {
  Record record{};
  // The record starts zeroed and its last byte is left alone, so a longer name is cut but still
  // ends in a zero.
  strncpy(record.name, name, sizeof record.name - 1);
  record.type = type;
  return record;
}

} // namespace

ZeloDeviceSensor& ZeloDeviceSensor::GetInstance() {
  static ZeloDeviceSensor sensor;
  return sensor;
}

ZeloDeviceSensor::ZeloDeviceSensor() { setSinks({}, {}); }

void ZeloDeviceSensor::setSource(IMotionSource* source) {
  // A change of source while the timer runs stops the old one and starts the new one; the due time
  // stays as it is.
  if (running() && m_source) m_source->stop();
  m_source = source;
  if (running() && available()) m_source->start();
}

void ZeloDeviceSensor::setSinks(std::function<void(const DeviceMotionEvent&)> motion,
                                std::function<void(const DeviceOrientationEvent&)> orientation) {
  m_motionSink = motion ? std::move(motion) : [](const DeviceMotionEvent& record) {
    if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->onDeviceMotion(record);
  };
  m_orientationSink = orientation ? std::move(orientation) : [](const DeviceOrientationEvent& record) {
    if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->onDeviceOrientation(record);
  };
}

// Without a sensor the timer still runs; its ticks send nothing.
void ZeloDeviceSensor::start() {
  if (!m_active || running()) return;
  if (available()) m_source->start();
  else JM_LOG_WARN("This device do not support deviceMotion");
  m_nextTick = Clock::now() + kTimerPeriod;
}

void ZeloDeviceSensor::stop() {
  if (!m_active || !running()) return;
  if (available()) m_source->stop();
  m_nextTick.reset();
}

// A late loop fires the timer once, not once for every period it missed.
void ZeloDeviceSensor::tick(Clock::time_point now) {
  if (!running() || now < *m_nextTick) return;
  m_nextTick = now + kTimerPeriod;
  update();
}

void ZeloDeviceSensor::update() {
  JMMotionSample sample{};
  if (!available() || !m_source->latest(sample)) return;
  m_motionSink(motionRecord(sample));
  m_orientationSink(orientationRecord(sample.pitch, sample.roll, sample.yaw));
}

DeviceMotionEvent ZeloDeviceSensor::motionRecord(const JMMotionSample& sample) {
  auto record = namedRecord<DeviceMotionEvent>("devicemotion", 15);
  for (int i = 0; i < 3; ++i) {
    record.rotationRate[i] = static_cast<float>(sample.rotationRate[i] * kDegrees);
    // Samples are in units of g: 0.5 becomes 4.903325 m/s².
    record.acceleration[i] = static_cast<float>(sample.userAcceleration[i] * kGravity);
    record.accelerationIncludingGravity[i] =
        static_cast<float>((sample.userAcceleration[i] + sample.gravity[i]) * kGravity);
  }
  record.interval = 16.666666f;
  return record;
}

// The attitude's pitch, roll and yaw as a browser's alpha, beta and gamma.
DeviceOrientationEvent ZeloDeviceSensor::orientationRecord(double pitch, double roll, double yaw) {
  const double cP = cos(pitch), sP = sin(pitch), cR = cos(roll), sR = sin(roll);
  const double cY = cos(yaw), sY = sin(yaw);
  const double A = cP * cR, B = -cP * sR;
  double alpha = 0, beta = 0, gamma = 0;
  auto upright = [&] {
    alpha = atan2(cP * sY, cP * cY);
    beta = asin(sP);
  };
  auto overturned = [&] {
    alpha = atan2(-cP * sY, -cP * cY);
    // asin gives only -90 to 90 degrees, so a turned-over device takes the rest of the half turn:
    // pitch 30 gives beta 150.
    double b = asin(sP);
    beta = (b > 0 ? M_PI : -M_PI) - b;
  };
  // The sign of cos(pitch) * cos(roll) picks the branch that keeps gamma within 90 degrees either
  // way: pitch 10 and roll 150 give beta 170 and gamma -30.
  if (A > 0) {
    upright();
    gamma = atan2(cP * sR, cP * cR);
  } else if (A < 0) {
    overturned();
    gamma = atan2(-cP * sR, -cP * cR);
  } else if (B > 0) {
    upright();
    gamma = -M_PI / 2;
  } else if (B < 0) {
    overturned();
    gamma = -M_PI / 2;
  } else {
    // Both products are zero when cos(pitch) is; yaw and roll then turn about the same axis, so
    // alpha takes them together (their sum for sP = 1) and gamma is 0.
    alpha = atan2(cR * sY + sR * sP * cY, cR * cY - sR * sP * sY);
    beta = sP > 0 ? M_PI / 2 : -M_PI / 2;
    gamma = 0;
  }
  double a = alpha > 0 ? alpha : alpha + 2 * M_PI;
  double d = a * kDegrees;
  auto record = namedRecord<DeviceOrientationEvent>("deviceorientation", 16);
  // Adds a quarter turn and wraps at 360: an alpha of 0, made 360 above, gives 90, while 270 gives
  // 360 and 300 gives 30.
  record.alpha = static_cast<float>(d >= 0 && d <= 270 ? d + 90 : d - 270);
  record.beta = static_cast<float>(beta * kDegrees);
  record.gamma = static_cast<float>(gamma * kDegrees);
  return record;
}

} // namespace zelo
