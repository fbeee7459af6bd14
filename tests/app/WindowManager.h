#pragma once
// A window manager (openbox) on the test's display for as long as the
// object lives, for tests that minimise, maximise or turn a window
// full-screen through it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace zelo::test {

class WindowManager {
public:
  WindowManager() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    char name[] = "openbox", option[] = "--sm-disable";
    char* argv[] = {name, option, nullptr};
    if (posix_spawnp(&m_pid, name, nullptr, nullptr, argv, environ) != 0) m_pid = 0;
    for (int i = 0; m_pid && i < 400 && !managing(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~WindowManager() {
    if (m_pid) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_display) XCloseDisplay(m_display);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether the manager has announced itself on the root window.
  bool managing() const {
    Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    return found;
  }

private:
  Display* m_display;
  pid_t m_pid = 0;
};

// Asks the window manager to show and activate a (minimised) window, as a
// task bar does.
inline void activateWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2; // from a pager or task bar
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

} // namespace zelo::test
