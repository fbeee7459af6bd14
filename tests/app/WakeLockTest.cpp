// The window's wake lock reaches the session's screensaver: held from the
// start, released and taken again as the script asks, released at exit.
// The screensaver is this test's own, on a session bus of its own.
#include "BackgroundProgram.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

const char kScreenSaverXml[] =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
    "</interface></node>";

// A session bus and a screensaver on it that records the calls it answers,
// or, silent, takes the calls and never answers.
class SessionScreenSaver {
public:
  explicit SessionScreenSaver(bool silent = false) : m_silent(silent) {

    FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!daemon) return;
    char line[512] = {};
    if (fgets(line, sizeof line, daemon)) m_address = std::string(line, strcspn(line, "\n"));
    if (fgets(line, sizeof line, daemon)) m_pid = atoi(line);
    pclose(daemon);
    if (m_address.empty()) return;
    m_bus = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!m_bus) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kScreenSaverXml, nullptr);
    static const GDBusInterfaceVTable table = {onCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(m_bus, "/org/freedesktop/ScreenSaver", node->interfaces[0], &table,
                                      this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* owned = g_dbus_connection_call_sync(
        m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.ScreenSaver", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    m_ready = owned != nullptr;
    if (owned) g_variant_unref(owned);
  }
  ~SessionScreenSaver() {
    for (GDBusMethodInvocation* call : m_unanswered) g_object_unref(call);
    if (m_bus) g_object_unref(m_bus);
    if (m_pid > 0) kill(m_pid, SIGTERM);
  }
  bool ready() const { return m_ready; }
  std::string environment() const { return "DBUS_SESSION_BUS_ADDRESS='" + m_address + "'"; }
  // Answers what has come.
  void pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  const std::vector<std::string>& calls() const { return m_calls; }

private:
  static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* arguments, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SessionScreenSaver*>(data);
    if (self->m_silent) {
      self->m_calls.push_back(method);
      self->m_unanswered.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
      return;
    }
    if (g_strcmp0(method, "Inhibit") == 0) {
      ++self->m_cookie;
      self->m_calls.push_back("Inhibit " + std::to_string(self->m_cookie));
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", self->m_cookie));
      return;
    }
    guint32 cookie = 0;
    g_variant_get(arguments, "(u)", &cookie);
    self->m_calls.push_back("UnInhibit " + std::to_string(cookie));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  bool m_silent;
  std::vector<GDBusMethodInvocation*> m_unanswered;
  std::string m_address;
  int m_pid = 0;
  GDBusConnection* m_bus = nullptr;
  bool m_ready = false;
  guint32 m_cookie = 0;
  std::vector<std::string> m_calls;
};

TEST(WakeLock, TheScreenSaverIsInhibitedWhileTheGameKeepsTheScreenAwake) {
  SessionScreenSaver screenSaver;
  ASSERT_TRUE(screenSaver.ready());
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) +
                                "/games/wakelock --window --size 200x150 --frames 120",
                            screenSaver.environment());
  ASSERT_TRUE(program.started());
  // The last call may reach the service after the program's last line: the
  // bus delivers it on its own thread.
  EXPECT_TRUE(program.waitForOutput([&](const std::string& output) {
    screenSaver.pump();
    return output.find("morix: stopped after") != std::string::npos && screenSaver.calls().size() >= 4;
  })) << program.output();
  EXPECT_EQ(screenSaver.calls(),
            (std::vector<std::string>{"Inhibit 1", "UnInhibit 1", "Inhibit 2", "UnInhibit 2"}))
      << program.output();
}

// A screensaver that never answers, asked again and again, holds the game
// up no longer than its answers would: its frames go on at the display's
// pace (a waited call would leave one a second), and it stops at once.
TEST(WakeLock, ASilentScreenSaverCostsTheGameNothing) {
  SessionScreenSaver screenSaver(true);
  ASSERT_TRUE(screenSaver.ready());
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) +
                                "/games/wakeasks --window --size 200x150 --frames 100000",
                            screenSaver.environment());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForOutput([&](const std::string& output) {
    screenSaver.pump();
    return output.find("SECOND 3 ") != std::string::npos;
  })) << program.output();
  int frames = 0;
  std::string output = program.output();
  ASSERT_EQ(sscanf(output.c_str() + output.find("SECOND 3 "), "SECOND 3 FRAMES %d", &frames), 1);
  EXPECT_GE(frames, 20) << output;
  EXPECT_GE(screenSaver.calls().size(), 2u);
  program.stop();
  EXPECT_TRUE(program.waitForOutput([&](const std::string& log) {
    screenSaver.pump();
    return log.find("morix: stopped after") != std::string::npos;
  })) << program.output();
  EXPECT_EQ(program.exitStatus(), 0) << program.output();
}

} // namespace
