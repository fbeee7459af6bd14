#pragma once
// Feeds the script's "devicemotion" and "deviceorientation" events: while it
// runs, a 60 Hz timer on the main loop samples the motion source and hands
// both records to the script runtime. The script switches it on and off;
// the window going to the background stops it and coming back starts it
// again.
//
// Thread: main. The timer is the host loop calling tick() every refresh.
#include "IMotionSource.h"
#include "JMInputEvents.h"

#include <chrono>
#include <functional>
#include <optional>

namespace zelo {

class ZeloDeviceSensor {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kInterval = 1.0 / 60.0;

  static ZeloDeviceSensor& GetInstance();

  // The source of samples; null: none (every tick then sends nothing).
  void setSource(IMotionSource* source);
  // Where the records go; by default the script runtime.
  void setSinks(std::function<void(const DeviceMotionEvent&)> motion,
                std::function<void(const DeviceOrientationEvent&)> orientation);
  void active(bool on) { m_active = on; }
  bool isActive() const { return m_active; }
  void start();
  void stop();
  bool running() const { return m_nextTick.has_value(); }
  // Runs update for a timer firing that is due by now.
  void tick(Clock::time_point now);
  void update();

  static DeviceMotionEvent motionRecord(const JMMotionSample& sample);
  static DeviceOrientationEvent orientationRecord(double pitch, double roll, double yaw);

private:
  ZeloDeviceSensor();
  bool available() const { return m_source && m_source->available(); }

  IMotionSource* m_source = nullptr;
  std::function<void(const DeviceMotionEvent&)> m_motionSink;
  std::function<void(const DeviceOrientationEvent&)> m_orientationSink;
  bool m_active = false;
  std::optional<Clock::time_point> m_nextTick; // the timer; none while stopped
};

} // namespace zelo
