#pragma once
// The screen wake lock in a desktop session: while held, the session's
// screensaver and idle blanking are inhibited through its ScreenSaver
// interface (org.freedesktop.ScreenSaver on the session bus; the program
// has no GtkApplication for gtk_application_inhibit). Without a session
// bus or the service the lock is only logged. Released when asked and
// when the object goes.
//
// The calls are asynchronous, answered in the main loop: a service that is
// slow or never answers costs the game's frames and its stop nothing. One
// call is under way at a time; what was asked meanwhile follows its answer.
//
// Thread: main.
#include <cstdint>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GCancellable GCancellable;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;
typedef struct _GVariant GVariant;

namespace zelo {

class JMScreenSaverInhibit {
public:
  JMScreenSaverInhibit();
  ~JMScreenSaverInhibit();
  JMScreenSaverInhibit(const JMScreenSaverInhibit&) = delete;
  JMScreenSaverInhibit& operator=(const JMScreenSaverInhibit&) = delete;

  void hold(bool on);
  bool held() const { return m_cookie != 0; }

private:
  bool connect();
  // Makes the call that brings the service to what was last asked.
  void follow();
  static JMScreenSaverInhibit* answered(GObject* bus, GAsyncResult* result, const char* method, void* data,
                                        GVariant*& answer);
  static void onInhibited(GObject* bus, GAsyncResult* result, void* self);
  static void onUninhibited(GObject* bus, GAsyncResult* result, void* self);

  GDBusConnection* m_bus = nullptr;
  GCancellable* m_cancel = nullptr;
  bool m_tried = false;
  bool m_wanted = false;
  bool m_calling = false;
  bool m_releasing = false; // the call under way is UnInhibit
  uint32_t m_cookie = 0;
};

} // namespace zelo
