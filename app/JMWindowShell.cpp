#include "JMWindowShell.h"

#include "BXScreenHost.h"
#include "JMIGLRender.h"

#include <vector>

namespace zelo {

JMWindowShell::JMWindowShell(JMGtkWindow& window, JMLinuxHost& host, morixRuntime& runtime,
                             JMAppDelegate& delegate, const std::string& bundleDir)
    : m_window(window), m_host(host), m_runtime(runtime),
      m_views(GTK_OVERLAY(window.overlay()), window.width(), window.height(), bundleDir) {
  m_host.setNativeViews(&m_views);
  // The account screens appear on the same overlay, above the game.
  BXScreenHost::shared().attach(GTK_OVERLAY(window.overlay()), window.width(), window.height(), bundleDir);
  m_window.setActiveHandler([&delegate, &runtime](bool active) {
    delegate.setActive(active);
    runtime.setApplicationActive(active);
  });
  m_window.setBackgroundHandler([&delegate, &runtime](bool background) {
    delegate.setBackground(background);
    background ? runtime.enterBackground() : runtime.enterForeground();
  });
  m_window.makeCurrent();
}

JMWindowShell::~JMWindowShell() {
  BXScreenHost::shared().detach();
  m_host.setNativeViews(nullptr);
  m_window.setActiveHandler({});
  m_window.setBackgroundHandler({});
}

// GTK's events run inside the refresh's 16 ms, so the window's paint
// overlaps the wait.
void JMWindowShell::refresh() {
  auto render = currentRender();
  uint64_t drawn = render ? render->framesRendered() : 0;
  if (drawn != m_presented) {
    m_presented = drawn;
    m_window.present();
  }
  std::vector<JMRawTouches> touches;
  std::vector<JMMouseRecord> mice;
  m_closed = !m_window.pollEvents(touches, mice);
  // Mouse records first: the browser layer then knows a mouse is there
  // before the touches the window also makes of it arrive.
  for (const auto& mouse : mice) m_runtime.sendMouseEvent(mouse);
  for (const auto& touch : touches) m_runtime.sendTouchEvent(touch, 1.0f, 0);
  m_window.makeCurrent();
}

} // namespace zelo
