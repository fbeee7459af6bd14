#include "JMScreenSaverInhibit.h"

#include "JMLog.h"

#include <gio/gio.h>

namespace zelo {

namespace {
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr int kCallTimeoutMs = 1000;

void callScreenSaver(GDBusConnection* bus, const char* method, GVariant* arguments, const GVariantType* reply,
                     GCancellable* cancel, GAsyncReadyCallback done, void* data) {
  g_dbus_connection_call(bus, kScreenSaver, kScreenSaverPath, kScreenSaver, method, arguments, reply,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancel, done, data);
}

} // namespace

JMScreenSaverInhibit::JMScreenSaverInhibit() : m_cancel(g_cancellable_new()) {}

// An answer still to come finds the object gone; the lock is given back
// without waiting for one (the session also drops it with the connection).
JMScreenSaverInhibit::~JMScreenSaverInhibit() {
  g_cancellable_cancel(m_cancel);
  if (m_bus && m_cookie && !m_releasing)
    callScreenSaver(m_bus, "UnInhibit", g_variant_new("(u)", m_cookie), nullptr, nullptr, nullptr, nullptr);
  if (m_bus) {
    g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
  }
  g_object_unref(m_cancel);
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
  m_wanted = on;
  if (connect()) follow();
}

void JMScreenSaverInhibit::follow() {
  if (m_calling || m_wanted == held()) return;
  m_calling = true;
  m_releasing = !m_wanted;
  if (m_wanted)
    callScreenSaver(m_bus, "Inhibit", g_variant_new("(ss)", "morix", "a game is running"),
                    G_VARIANT_TYPE("(u)"), m_cancel, onInhibited, this);
  else
    callScreenSaver(m_bus, "UnInhibit", g_variant_new("(u)", m_cookie), nullptr, m_cancel, onUninhibited,
                    this);
}

// The object a call was made for, its call over, with the reply (null
// with the reason logged when there was none); null when the object has
// gone, and then it must not be touched.
JMScreenSaverInhibit* JMScreenSaverInhibit::answered(GObject* bus, GAsyncResult* result, const char* method,
                                                     void* data, GVariant*& answer) {
  GError* error = nullptr;
  answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error && !gone)
    JM_LOG_INFO("JMScreenSaverInhibit::%s the session's screensaver did not answer: %s", method, error->message);
  if (error) g_error_free(error);
  if (gone) return nullptr;
  auto* self = static_cast<JMScreenSaverInhibit*>(data);
  self->m_calling = false;
  return self;
}

// A failed call is not made again until the game asks again.
void JMScreenSaverInhibit::onInhibited(GObject* bus, GAsyncResult* result, void* data) {
  GVariant* answer = nullptr;
  JMScreenSaverInhibit* self = answered(bus, result, "Inhibit", data, answer);
  if (!self || !answer) return;
  g_variant_get(answer, "(u)", &self->m_cookie);
  g_variant_unref(answer);
  self->follow();
}

// Unanswered, the lock is taken as given back: a silent service is not
// asked again for a lock it may never have held.
void JMScreenSaverInhibit::onUninhibited(GObject* bus, GAsyncResult* result, void* data) {
  GVariant* answer = nullptr;
  JMScreenSaverInhibit* self = answered(bus, result, "UnInhibit", data, answer);
  if (!self) return;
  self->m_cookie = 0;
  if (answer) g_variant_unref(answer);
  self->follow();
}

} // namespace zelo
