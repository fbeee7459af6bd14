#include "JMScreenSaverInhibit.h"

#include "JMLog.h"

#include <gio/gio.h>

namespace zelo {

namespace {
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr int kCallTimeoutMs = 1000;

// The reply of a ScreenSaver method, or null with the reason logged.
GVariant* callScreenSaver(GDBusConnection* bus, const char* method, GVariant* arguments,
                          const GVariantType* reply) {
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_sync(bus, kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                 method, arguments, reply, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                 kCallTimeoutMs, nullptr, &error);
  if (!answer) {
    JM_LOG_INFO("JMScreenSaverInhibit::%s the session's screensaver did not answer: %s", method,
                error->message);
    g_error_free(error);
  }
  return answer;
}
} // namespace

JMScreenSaverInhibit::~JMScreenSaverInhibit() {
  hold(false);
  if (m_bus) g_object_unref(m_bus);
}

bool JMScreenSaverInhibit::connect() {
  if (m_tried) return m_bus != nullptr;
  m_tried = true;
  GError* error = nullptr;
  m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!m_bus) {
    JM_LOG_INFO("JMScreenSaverInhibit no session bus (%s): the wake lock is only logged", error->message);
    g_error_free(error);
  }
  return m_bus != nullptr;
}

void JMScreenSaverInhibit::hold(bool on) {
  JM_LOG_INFO("JMScreenSaverInhibit wake lock %s", on ? "on" : "off");
  if (on == held() || !connect()) return;
  if (!on) {
    GVariant* done = callScreenSaver(m_bus, "UnInhibit", g_variant_new("(u)", m_cookie), nullptr);
    if (done) g_variant_unref(done);
    m_cookie = 0;
    return;
  }
  GVariant* answer = callScreenSaver(m_bus, "Inhibit", g_variant_new("(ss)", "morix", "a game is running"),
                                     G_VARIANT_TYPE("(u)"));
  if (!answer) return;
  g_variant_get(answer, "(u)", &m_cookie);
  g_variant_unref(answer);
}

} // namespace zelo
