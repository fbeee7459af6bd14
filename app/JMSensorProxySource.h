#pragma once
// Device motion from the system's sensor service (iio-sensor-proxy on the
// system bus, through GIO's D-Bus). The service reports how the device
// stands, not raw values, so a sample is the gravity and attitude of that
// stance, without user acceleration or rotation. Without the service (no
// system bus, no sensor) the source is not available.
//
// Thread: main. The proxy's signals go to a context of its own, run when a
// sample is read, so no other loop has to run.
#include "IMotionSource.h"

#include <string>

typedef struct _GDBusProxy GDBusProxy;
typedef struct _GMainContext GMainContext;

namespace zelo {

class JMSensorProxySource : public IMotionSource {
public:
  JMSensorProxySource();
  ~JMSensorProxySource() override;
  JMSensorProxySource(const JMSensorProxySource&) = delete;
  JMSensorProxySource& operator=(const JMSensorProxySource&) = delete;

  bool available() override;
  void start() override;
  void stop() override;
  bool latest(JMMotionSample& sample) override;

  // The sample of a stance as the service names it ("normal", "bottom-up",
  // "left-up", "right-up"; anything else: lying flat).
  static JMMotionSample sampleOf(const std::string& stance);

private:
  void connect();
  void call(const char* method);
  void dispatch();

  GMainContext* m_context = nullptr;
  GDBusProxy* m_proxy = nullptr;
  bool m_tried = false;
};

} // namespace zelo
