#include "JMWindowShell.h"

#include "BXScreenHost.h"
#include "JMAppActivation.h"
#include "JMIGLRender.h"

#include <string>
#include <variant>
#include <vector>

namespace zelo {

JMWindowShell::JMWindowShell(JMGtkWindow& window, JMLinuxHost& host, morixRuntime& runtime,
                             JMAppDelegate& delegate, const std::string& bundleDir)
    : m_window(window), m_host(host), m_runtime(runtime),
      m_views(GTK_OVERLAY(window.overlay()), window.width() / window.scale(),
              window.height() / window.scale(), bundleDir) {
  m_host.setNativeViews(&m_views);
  layTextField();
  layWebView(bundleDir);
  // The account screens appear on the same overlay, above the game.
  BXScreenHost::shared().attach(GTK_OVERLAY(window.overlay()), window.width() / window.scale(),
                                window.height() / window.scale(), bundleDir);
  m_window.setActiveHandler([&delegate, &runtime](bool active) {
    delegate.setActive(active);
    runtime.setApplicationActive(active);
    if (active) JMAppActivation::post();
    tellPage(runtime, active ? "focus" : "blur");
  });
  m_window.setBackgroundHandler([this, &delegate, &runtime](bool background) {
    m_minimised = background;
    delegate.setBackground(background);
    background ? runtime.enterBackground() : runtime.enterForeground();
    tellPage(runtime, background ? "hidden" : "visible");
  });
  m_window.setFullscreenHandler([&runtime](bool on) {
    runtime.runJS(std::string("if (typeof document === 'object' && document._hostScreen) "
                              "document._hostScreen(") +
                  (on ? "true" : "false") + ");");
  });
  // The native views are laid out in points.
  m_window.setResizeHandler([this](int32_t width, int32_t height) {
    int scale = m_window.scale();
    m_views.resize(width / scale, height / scale);
    BXScreenHost::shared().resize(width / scale, height / scale);
  });
  m_window.makeCurrent();
}

JMWindowShell::~JMWindowShell() {
  m_editBoxDelegate.textViewDidEndEditing();
  m_runtime.setEditBox(nullptr);
  m_runtime.setWebView(nullptr);
  BXScreenHost::shared().detach();
  m_host.setNativeViews(nullptr);
  m_window.setActiveHandler({});
  m_window.setBackgroundHandler({});
  m_window.setFullscreenHandler({});
  m_window.setResizeHandler({});
}

// While the keyboard height setting says a keyboard would cover the
// focused field, the game's picture and the field move up together and
// touches follow the picture.
void JMWindowShell::layTextField() {
  float ratio = m_runtime.retinaValue();
  ZeloEditBoxDelegate::Host host;
  host.ignoreTouches = [this](bool ignore) { m_runtime.setIgnoreCurEvent(ignore); };
  host.moveGameView = [this, ratio](int offset) {
    m_window.setViewOffset(-offset);
    m_editBox->setViewShift(offset);
    m_runtime.setGLViewOffset(static_cast<int>(static_cast<float>(-offset) * ratio));
  };
  host.keyboardHeight = m_runtime.keyboardHeight();
  host.screenWidth = static_cast<float>(m_window.width()) / ratio;
  host.screenHeight = static_cast<float>(m_window.height()) / ratio;
  m_editBoxDelegate.setHost(std::move(host));
  m_editBoxDelegate.setRetinaValue(ratio);
  m_editBox = std::make_unique<ZeloEditBox>(GTK_OVERLAY(m_window.overlay()), m_editBoxDelegate, ratio);
  m_runtime.setEditBox(m_editBox.get());
}

// The page's messages reach the game as asynchronous answers of the class
// "ZeloWebView".
void JMWindowShell::layWebView(const std::string& bundleDir) {
  auto toGame = [](const std::string& script) {
    if (morixRuntime* runtime = morixRuntime::GetIOSMorixRuntime()) runtime->runJS(script);
  };
  auto fromPage = [](const std::string& message) {
    if (morixRuntime* runtime = morixRuntime::GetIOSMorixRuntime())
      runtime->host().reflection().callbackToJSWithClassName("ZeloWebView", "postMessage:",
                                                             Reflection::Json(message));
  };
  m_webView = std::make_unique<ZeloWebView>(GTK_OVERLAY(m_window.overlay()), m_runtime.retinaValue(),
                                            static_cast<int>(m_window.width() / m_runtime.retinaValue()),
                                            static_cast<int>(m_window.height() / m_runtime.retinaValue()),
                                            bundleDir, toGame,
                                            fromPage);
  m_runtime.setWebView(m_webView.get());
}

// The engine calls the script's blur and focus functions in thread mode 1
// only; the browser layer hears of the window in either mode through a
// script the engine runs on the script thread.
void JMWindowShell::tellPage(morixRuntime& runtime, const char* what) {
  runtime.runJS(std::string("if (typeof document === 'object' && document._hostWindow) "
                            "document._hostWindow('") +
                what + "');");
}

// GTK's events run inside the refresh's 16 ms, so the window's paint
// overlaps the wait.
void JMWindowShell::refresh() {
  auto render = currentRender();
  // A frame that drew nothing leaves the picture as it is: no present; a
  // minimised window shows nothing, and its last frame waits for the return.
  uint64_t drawn = render ? render->framesDrawn() : 0;
  if (drawn != m_presented && !m_minimised) {
    m_presented = drawn;
    m_window.present();
  }
  std::vector<JMWindowInput> input;
  m_closed = !m_window.pollEvents(input);
  // In the order the player gave it. The left button is also a finger, for
  // a game that takes touches only; the browser layer leaves it out.
  for (const auto& one : input) {
    if (auto* key = std::get_if<JMKeyRecord>(&one)) m_runtime.sendKeyEvent(*key);
    else if (auto* mouse = std::get_if<JMMouseRecord>(&one)) m_runtime.sendMouseEvent(*mouse);
    else {
      const auto& touches = std::get<JMWindowTouches>(one);
      m_runtime.sendTouchEvent(touches.touches, 1.0f, 0, touches.mouseId);
    }
  }
  m_window.makeCurrent();
}

} // namespace zelo
