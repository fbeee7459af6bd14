#pragma once
// The window's part of a run: the native views over the game view (laid
// when the application has started the engine: launch overlay, alerts,
// toasts, the text field and the web page), focus and minimising to
// the application delegate and the engine facade, and, inside each
// refresh, the new frame handed to GTK, GTK's events run and the input
// given to the facade.
//
// Thread: main.
#include "JMAppDelegate.h"
#include "JMGtkViews.h"
#include "JMGtkWindow.h"
#include "JMLinuxHost.h"
#include "ZeloEditBox.h"
#include "ZeloEditBoxDelegate.h"
#include "ZeloWebView.h"
#include "morixRuntime.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMWindowShell {
public:
  JMWindowShell(JMGtkWindow& window, JMLinuxHost& host, morixRuntime& runtime,
                JMAppDelegate& delegate, const std::string& bundleDir);
  ~JMWindowShell();
  JMWindowShell(const JMWindowShell&) = delete;
  JMWindowShell& operator=(const JMWindowShell&) = delete;

  // Within a refresh, after the engine's render call.
  void refresh();
  bool closed() const { return m_closed; }
  ZeloEditBox& editBox() { return *m_editBox; }
  ZeloWebView& webView() { return *m_webView; }

private:
  void layTextField();
  void layWebView(const std::string& bundleDir);
  static void tellPage(morixRuntime& runtime, const char* what);

  JMGtkWindow& m_window;
  JMLinuxHost& m_host;
  morixRuntime& m_runtime;
  JMGtkViews m_views;
  ZeloEditBoxDelegate m_editBoxDelegate;
  std::unique_ptr<ZeloEditBox> m_editBox;
  std::unique_ptr<ZeloWebView> m_webView;
  uint64_t m_presented = 0;
  bool m_closed = false;
  bool m_minimised = false;
};

} // namespace zelo
