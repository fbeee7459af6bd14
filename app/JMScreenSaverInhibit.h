#pragma once
// The screen wake lock in a desktop session: while held, the session's
// screensaver and idle blanking are inhibited through its ScreenSaver
// interface (org.freedesktop.ScreenSaver on the session bus; the program
// has no GtkApplication for gtk_application_inhibit). Without a session
// bus or the service the lock is only logged. Released when asked and
// when the object goes.
//
// Thread: main.
#include <cstdint>

typedef struct _GDBusConnection GDBusConnection;

namespace zelo {

class JMScreenSaverInhibit {
public:
  JMScreenSaverInhibit() = default;
  ~JMScreenSaverInhibit();
  JMScreenSaverInhibit(const JMScreenSaverInhibit&) = delete;
  JMScreenSaverInhibit& operator=(const JMScreenSaverInhibit&) = delete;

  void hold(bool on);
  bool held() const { return m_cookie != 0; }

private:
  bool connect();

  GDBusConnection* m_bus = nullptr;
  bool m_tried = false;
  uint32_t m_cookie = 0;
};

} // namespace zelo
