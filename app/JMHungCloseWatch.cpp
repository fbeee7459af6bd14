/*
 * Runs a thread that compares the time of the main thread's last poll with the clock, and calls
 * the close handler if a close request is queued once that time is too old. polled and setWaiting
 * write atomics without waking the thread, which sees them at its next look; the condition
 * variable serves the stop.
 */
#include "JMHungCloseWatch.h"

#include <X11/Xlib.h>

namespace zelo {

namespace {

int64_t hungWatchNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct CloseMessage {
  unsigned long window, protocols, request;
};

Bool isCloseMessage(Display*, XEvent* event, XPointer wanted) {
  auto* close = reinterpret_cast<const CloseMessage*>(wanted);
  const XClientMessageEvent& message = event->xclient;
  return event->type == ClientMessage && message.window == close->window &&
         message.message_type == close->protocols && message.format == 32 &&
         static_cast<unsigned long>(message.data.l[0]) == close->request;
}

} // namespace

void JMHungCloseWatch::prepareDisplay() { XInitThreads(); }

JMHungCloseWatch::JMHungCloseWatch(Display* display, unsigned long window,
                                   std::function<void()> onClose)
    : m_display(display), m_window(window),
      m_protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_delete(XInternAtom(display, "WM_DELETE_WINDOW", False)), m_onClose(std::move(onClose)),
      m_lastPoll(hungWatchNow()) {
  m_thread = std::thread([this] { watch(); });
}

JMHungCloseWatch::~JMHungCloseWatch() {
  {
    // Setting the flag under the mutex keeps the wake from falling between the watcher's test of
    // it and its sleep.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void JMHungCloseWatch::polled() { m_lastPoll = hungWatchNow(); }

void JMHungCloseWatch::setWaiting(bool waiting) {
  // The time is renewed along with the flag, so a long wait does not count as time stuck once it
  // ends.
  m_lastPoll = hungWatchNow();
  m_waiting = waiting;
}

void JMHungCloseWatch::watch() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    int64_t now = hungWatchNow();
    // With a last poll at 1000 ms, a look at 1100 sleeps 150 ms; from 1250 on, looks come every 50
    // ms until a new poll.
    int64_t stuckAt = m_lastPoll + kStuckAfter.count();
    int64_t lookAt = m_waiting ? now + kStuckAfter.count() : stuckAt;
    if (!m_waiting && now >= stuckAt) {
      if (takeCloseRequest()) m_onClose();
      lookAt = now + kLookEvery.count();
    }
    m_wake.wait_for(lock, std::chrono::milliseconds(lookAt - now), [this] { return m_stop; });
  }
}

bool JMHungCloseWatch::takeCloseRequest() {
  CloseMessage wanted{m_window, m_protocols, m_delete};
  XEvent event;
  // Does not block, and removes only the matching event; the others stay queued in their order.
  return XCheckIfEvent(m_display, &event, isCloseMessage, reinterpret_cast<XPointer>(&wanted));
}

} // namespace zelo
