#include "JMDesktopNotifier.h"

#include "JMLog.h"

#include <gio/gio.h>

#include <cstdlib>
#include <mutex>

namespace zelo {

namespace {

// The session bus, opened once; none when the environment names no bus
// (asking GIO then would try to launch one).
GDBusConnection* sessionBus() {
  static std::once_flag once;
  static GDBusConnection* bus = nullptr;
  std::call_once(once, [] {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return;
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
      JM_LOG_WARN("JMDesktopNotifier no session bus: %s", error ? error->message : "");
      g_clear_error(&error);
    }
  });
  return bus;
}

} // namespace

bool JMDesktopNotifier::show(const std::string& title, const std::string& body) {
  GDBusConnection* bus = sessionBus();
  if (!bus) return false;
  GVariantBuilder actions, hints;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify",
                         g_variant_new("(susssasa{sv}i)", "morix", 0u, "", title.c_str(),
                                       body.c_str(), &actions, &hints, -1),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr, nullptr);
  return true;
}

} // namespace zelo
