#pragma once
// Where device-motion samples come from: a sensor of the machine, or a
// test's fake. Thread: main.
namespace zelo {

struct JMMotionSample {
  double userAcceleration[3]; // g, gravity removed
  double gravity[3];          // g
  double rotationRate[3];     // radians per second
  double pitch, roll, yaw;    // radians
};

class IMotionSource {
public:
  virtual ~IMotionSource() = default;
  virtual bool available() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  // The latest sample; false while none has come.
  virtual bool latest(JMMotionSample& sample) = 0;
};

} // namespace zelo
