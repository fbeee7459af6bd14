/*
 * Reads the device's stance through a D-Bus proxy and turns it into a motion sample. available()
 * makes the single connection attempt; until that has succeeded, start(), stop() and latest()
 * return without effect, so available() has to come first. Property changes wait on the private
 * context and reach the proxy's cache when dispatch() runs, which available() and latest() do
 * before they read it.
 */
#include "JMSensorProxySource.h"

#include "JMLog.h"

#include <gio/gio.h>

#include <cmath>

namespace zelo {

JMSensorProxySource::JMSensorProxySource() : m_context(g_main_context_new()) {}

JMSensorProxySource::~JMSensorProxySource() {
  if (m_proxy) g_object_unref(m_proxy);
  g_main_context_unref(m_context);
}

// Connecting waits for the bus, so it happens when a game first asks.
void JMSensorProxySource::connect() {
  if (m_tried) return;
  // Set before the attempt, so a failed connection is not tried again.
  m_tried = true;
  // A proxy delivers its signals to the context that is the thread's default while it is created,
  // so the push has to surround the creation.
  g_main_context_push_thread_default(m_context);
  GError* error = nullptr;
  m_proxy = g_dbus_proxy_new_for_bus_sync(G_BUS_TYPE_SYSTEM, G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, nullptr,
                                          "net.hadess.SensorProxy", "/net/hadess/SensorProxy",
                                          "net.hadess.SensorProxy", nullptr, &error);
  g_main_context_pop_thread_default(m_context);
  if (error) {
    JM_LOG_INFO("JMSensorProxySource: no sensor service (%s)", error->message);
    g_error_free(error);
  }
}

void JMSensorProxySource::dispatch() {
  // FALSE keeps an iteration from blocking; the loop ends once nothing is ready.
  while (g_main_context_iteration(m_context, FALSE)) {
  }
}

bool JMSensorProxySource::available() {
  connect();
  if (!m_proxy) return false;
  dispatch();
  GVariant* has = g_dbus_proxy_get_cached_property(m_proxy, "HasAccelerometer");
  bool yes = has && g_variant_is_of_type(has, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(has);
  if (has) g_variant_unref(has);
  return yes;
}

void JMSensorProxySource::call(const char* method) {
  if (!m_proxy) return;
  GError* error = nullptr;
  // Blocks the calling thread for up to 1000 ms.
  GVariant* reply = g_dbus_proxy_call_sync(m_proxy, method, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
  if (reply) g_variant_unref(reply);
  if (error) {
    JM_LOG_WARN("JMSensorProxySource: %s failed (%s)", method, error->message);
    g_error_free(error);
  }
}

void JMSensorProxySource::start() { call("ClaimAccelerometer"); }
void JMSensorProxySource::stop() { call("ReleaseAccelerometer"); }

bool JMSensorProxySource::latest(JMMotionSample& sample) {
  if (!m_proxy) return false;
  dispatch();
  GVariant* stance = g_dbus_proxy_get_cached_property(m_proxy, "AccelerometerOrientation");
  // With nothing cached the caller's sample stays untouched.
  if (!stance) return false;
  std::string name = g_variant_is_of_type(stance, G_VARIANT_TYPE_STRING) ? g_variant_get_string(stance, nullptr) : "";
  g_variant_unref(stance);
  sample = sampleOf(name);
  return true;
}

// Gravity from the attitude: g = (-cos P sin R, -sin P, -cos P cos R), so
// lying flat face up is (0, 0, -1) and standing upright (0, -1, 0).
JMMotionSample JMSensorProxySource::sampleOf(const std::string& stance) {
  JMMotionSample sample{};
  if (stance == "normal") sample.pitch = M_PI / 2;
  else if (stance == "bottom-up") sample.pitch = -M_PI / 2;
  else if (stance == "left-up") sample.roll = -M_PI / 2;
  else if (stance == "right-up") sample.roll = M_PI / 2;
  // For "left-up" the roll is -pi/2: x = -1 * sin(-pi/2) = 1, y = 0 and z is about 0.
  sample.gravity[0] = -cos(sample.pitch) * sin(sample.roll);
  sample.gravity[1] = -sin(sample.pitch);
  sample.gravity[2] = -cos(sample.pitch) * cos(sample.roll);
  return sample;
}

} // namespace zelo
