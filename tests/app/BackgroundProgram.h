#pragma once
// The morix program run in the background with its output in a log file,
// for tests that drive its window through the display server while it runs.
#include "ScratchDir.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zelo::test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BackgroundProgram {
public:
  // env: assignments put before the command ("A=1 B=2"), or empty.
  BackgroundProgram(const std::string& args, const std::string& env = {}) {
    // The subshell waits for the program to keep its exit status.
    std::string command = "( " + env + " " + MORIX_PROGRAM + " " + args + " --cache " +
                          m_dir.file("cache") + " > " + log() + " 2>&1 & echo $! > " +
                          m_dir.file("pid") + "; wait $!; echo $? > " + m_dir.file("status") +
                          " ) &";
    m_started = system(command.c_str()) == 0;
  }
  ~BackgroundProgram() { stop(); }
  // Asks the program to stop, as SIGTERM does.
  void stop() const {
    if (int started = pid()) kill(started, SIGTERM);
  }
  bool started() const { return m_started; }
  // The process started (the command's own, before any exec of its), or 0.
  int pid() const {
    std::string pid = readFile(m_dir.file("pid"));
    return pid.empty() ? 0 : std::stoi(pid);
  }
  std::string log() const { return m_dir.file("log"); }
  std::string output() const { return readFile(log()); }
  // Waits up to 20 s for the text in the log.
  bool waitFor(const std::string& text) const {
    return waitUntil([&] { return output().find(text) != std::string::npos; });
  }
  // How often the text is in the log so far.
  int count(const std::string& text) const {
    std::string log = output();
    int found = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  }
  // Waits up to 20 s for the log to pass the test.
  template <typename Test> bool waitForOutput(Test test) const {
    return waitUntil([&] { return test(output()); });
  }
  // Asks the program to stop (SIGTERM) and waits for its end, as
  // exitStatus() does.
  int terminate() const {
    stop();
    return exitStatus();
  }
  // Waits up to 20 s for the program to end; its exit status, or -1.
  int exitStatus() const {
    std::string status;
    waitUntil([&] { return !(status = readFile(m_dir.file("status"))).empty(); });
    return status.empty() ? -1 : std::stoi(status);
  }

private:
  template <typename Done> static bool waitUntil(Done done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  ScratchDir m_dir;
  bool m_started = false;
};

// The page's event lines ("EV ..." without the "EV "), in order.
inline std::vector<std::string> eventLines(const std::string& output) {
  std::vector<std::string> lines;
  for (size_t at = output.find("EV "); at != std::string::npos; at = output.find("EV ", at + 1)) {
    size_t end = output.find('\n', at);
    lines.push_back(output.substr(at + 3, end - at - 3));
  }
  return lines;
}

// The shown window named name, searched from the root down (GTK also
// names a hidden leader window).
inline Window findWindow(Display* display, Window window, const char* name) {
  char* title = nullptr;
  if (XFetchName(display, window, &title) && title) {
    bool same = std::string(title) == name;
    XFree(title);
    XWindowAttributes attributes{};
    if (same && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable)
      return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = findWindow(display, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

// The display server's connection and the program's shown window "morix".
class ProgramWindow {
public:
  ProgramWindow() : m_display(XOpenDisplay(nullptr)) {
    if (m_display) m_window = findWindow(m_display, DefaultRootWindow(m_display), "morix");
  }
  ~ProgramWindow() {
    if (m_display) XCloseDisplay(m_display);
  }
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;
  bool ok() const { return m_display && m_window; }
  Display* display() const { return m_display; }
  Window window() const { return m_window; }

private:
  Display* m_display;
  Window m_window = 0;
};

// A click at a point of the shown window, through the display server, of
// the left button or another (the display server's numbers: 2 middle, 3
// right).
inline void clickAt(const ProgramWindow& shown, int x, int y, unsigned button = 1) {
  Display* display = shown.display();
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, shown.window(), DefaultRootWindow(display), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
  XTestFakeButtonEvent(display, button, True, 0);
  XTestFakeButtonEvent(display, button, False, 20);
  XFlush(display);
}

} // namespace zelo::test
